#include "call/call_commands.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>
#include <optional>

#include "audio/rtaudio/rtaudio_system.h"
#include "call/audio_queue.h"
#include "call/call_events.h"
#include "call/call_log.h"
#include "call/call_state.h"
#include "call/capture_thread.h"
#include "call/error.h"
#include "call/rfc3339.h"
#include "call/streaming_task.h"
#include "call/transcript.h"

namespace zub::call {
namespace {

namespace asio = boost::asio;
using shell::CommandContext;
using shell::CommandOutcome;

CommandOutcome reject(const Error& error) { return CommandOutcome::error(error.display_text()); }
CommandOutcome resolve(const ordered_json& value) { return CommandOutcome::ok(value); }

void emit(CommandContext& ctx, const char* type) {
  try {
    ctx.events.emit(kCallEventChannel, simple_event(type));
  } catch (const std::exception&) {
    // A failed emit is ignored.
  }
}

std::shared_ptr<CallState> call_state(CommandContext& ctx) {
  auto state = ctx.state.get<CallState>();
  if (!state) throw std::logic_error("CallState is not registered");
  return state;
}

struct ChosenDevice {
  audio::DevicePtr device;
  std::string name;  // empty when the name cannot be read
};

// start_call's device choice: the named input, or the default one.
std::variant<ChosenDevice, Error> choose_device(audio::AudioHost& host, const std::optional<std::string>& device_id) {
  if (!device_id) {
    audio::DevicePtr device = host.default_input_device();
    if (!device) return Error::no_audio_devices();
    auto name = device->name();
    return ChosenDevice{device, name ? *name : std::string()};
  }
  auto devices = host.devices();
  if (!devices) return Error::audio(devices.error());
  for (const audio::DevicePtr& device : *devices) {
    if (!device->has_input()) continue;
    auto name = device->name();
    if (name && *name == *device_id) return ChosenDevice{device, *name};
  }
  return Error::audio("Device not found: " + *device_id);
}

asio::awaitable<CommandOutcome> start_call(nlohmann::json args, CommandContext ctx) {
  auto state = call_state(ctx);
  const auto url = args.find("websocketUrl");
  if (!args.is_object() || url == args.end() || !url->is_string()) {
    co_return CommandOutcome::error("invalid args `websocketUrl` for command `start_call`: expected a string");
  }
  std::optional<std::string> device_id;
  if (const auto device = args.find("deviceId"); device != args.end() && !device->is_null()) {
    if (!device->is_string()) {
      co_return CommandOutcome::error("invalid args `deviceId` for command `start_call`: expected a string or null");
    }
    device_id = device->get<std::string>();
  }

  {
    std::lock_guard lock(state->active_call->mutex);
    if (state->active_call->call) co_return reject(Error::recording_in_progress());
  }

  auto host = state->audio->default_host();
  auto chosen = choose_device(*host, device_id);
  if (auto* error = std::get_if<Error>(&chosen)) co_return reject(*error);
  const ChosenDevice& device = std::get<ChosenDevice>(chosen);
  auto config = device.device->default_input_config();
  if (!config) co_return reject(Error::audio(config.error()));

  ActiveCall call;
  call.session_id = new_uuid_v4();
  call.started_at = format_rfc3339(state->clock->now());
  call.started_steady = state->clock->steady_now();
  call.sample_rate = config->sample_rate;
  call.channels = config->channels;

  {
    // Stored before any worker starts, so the streaming task's clean-up can never miss
    // it, and checked again: a concurrent start_call may have stored its call meanwhile,
    // and replacing that would orphan a running capture and stream.
    std::lock_guard lock(state->active_call->mutex);
    if (state->active_call->call) co_return reject(Error::recording_in_progress());
    state->active_call->call = call;
  }

  emit(ctx, "connecting");

  auto strand = asio::make_strand(ctx.executor);
  auto queue = std::make_shared<AudioQueue>(strand);

  CaptureParams capture{state->audio,  device.name,      queue,          call.stop_flag,
                        call.paused,   call.sample_rate, call.channels, state->timings};
  const bool capturing =
      state->start_capture ? state->start_capture(std::move(capture)) : start_capture_thread(std::move(capture));
  if (!capturing) {
    // Without a capture thread nothing would ever end this call: free the slot now, or
    // every later start_call would be refused as "already in progress".
    {
      std::lock_guard lock(state->active_call->mutex);
      if (state->active_call->call && state->active_call->call->session_id == call.session_id) {
        state->active_call->call.reset();
      }
    }
    queue->close();
    emit(ctx, "stopped");
    co_return reject(Error::audio("Could not start audio capture; close other apps using the microphone and try again"));
  }

  StreamingTaskParams stream;
  stream.events = &ctx.events;
  stream.url = url->get<std::string>();
  stream.session_id = call.session_id;
  stream.audio = queue;
  stream.stop_flag = call.stop_flag;
  stream.segment_count = call.segment_count;
  stream.slot = state->active_call;
  stream.timings = state->timings;
  asio::co_spawn(strand, run_streaming_task(std::move(stream)), asio::detached);

  call_log().info("Call started: {}", call.session_id);
  co_return resolve(call_session_json(call.session_id, call.started_at, call.sample_rate, call.channels));
}

asio::awaitable<CommandOutcome> pause_call(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  std::lock_guard slot_lock(state->active_call->mutex);  // held to the end: pause is atomic for other commands
  auto& call = state->active_call->call;
  if (!call) co_return reject(Error::recording_not_started());
  if (call->paused->load()) co_return CommandOutcome::ok(nullptr);
  call->paused->store(true);
  {
    std::lock_guard lock(call->paused_at->mutex);
    call->paused_at->value = state->clock->steady_now();
  }
  call_log().info("Call paused: {}", call->session_id);
  emit(ctx, "paused");
  co_return CommandOutcome::ok(nullptr);
}

asio::awaitable<CommandOutcome> resume_call(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  std::lock_guard slot_lock(state->active_call->mutex);
  auto& call = state->active_call->call;
  if (!call) co_return reject(Error::recording_not_started());
  if (!call->paused->load()) co_return CommandOutcome::ok(nullptr);
  {
    std::lock_guard at_lock(call->paused_at->mutex);  // lock order: paused_at, then paused_total_ms
    std::lock_guard total_lock(call->paused_total_ms->mutex);
    if (call->paused_at->value) {
      const auto paused_for = state->clock->steady_now() - *call->paused_at->value;
      call->paused_total_ms->value += std::chrono::duration_cast<std::chrono::milliseconds>(paused_for).count();
    }
    call->paused_at->value.reset();
  }
  call->paused->store(false);
  call_log().info("Call resumed: {}", call->session_id);
  emit(ctx, "resumed");
  co_return CommandOutcome::ok(nullptr);
}

asio::awaitable<CommandOutcome> stop_call(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  std::optional<ActiveCall> call;
  {
    std::lock_guard lock(state->active_call->mutex);
    call.swap(state->active_call->call);
  }
  if (!call) co_return reject(Error::recording_not_started());
  call->stop_flag->store(true);

  // The capture thread flushes and the streaming task reports `stopped` meanwhile.
  asio::steady_timer wait(ctx.executor, state->timings.stop_wait);
  co_await wait.async_wait(asio::use_awaitable);

  std::uint64_t segments = 0;
  {
    std::lock_guard lock(call->segment_count->mutex);
    segments = call->segment_count->value;
  }
  // Paused time is not talk time, also a pause still open when the call stops. The call has
  // left the slot, so only stop_call reads these now; lock order: paused_at, then paused_total_ms.
  const SteadyTime now = state->clock->steady_now();
  std::int64_t paused_ms = 0;
  {
    std::lock_guard at_lock(call->paused_at->mutex);
    std::lock_guard total_lock(call->paused_total_ms->mutex);
    paused_ms = call->paused_total_ms->value;
    if (call->paused_at->value) {
      paused_ms += std::chrono::duration_cast<std::chrono::milliseconds>(now - *call->paused_at->value).count();
    }
  }
  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - call->started_steady).count();
  const double duration_secs = static_cast<double>(elapsed_ms - paused_ms) / 1000.0;
  call_log().info("Call stopped: {} ({:.1f}s, {} segments)", call->session_id, duration_secs, segments);
  co_return resolve(call_result_json(call->session_id, duration_secs, segments));
}

asio::awaitable<CommandOutcome> get_audio_devices(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  auto host = state->audio->default_host();
  std::optional<std::string> default_name;
  if (auto device = host->default_input_device()) {
    if (auto name = device->name()) default_name = *name;
  }
  ordered_json list = ordered_json::array();
  if (auto devices = host->devices()) {
    for (const audio::DevicePtr& device : *devices) {
      if (!device->has_input()) continue;
      auto name = device->name();
      if (!name) continue;
      list.push_back(audio_device_json(*name, default_name && *name == *default_name));
    }
  }
  if (list.empty()) co_return reject(Error::no_audio_devices());
  co_return resolve(list);
}

}  // namespace

bool register_call_state(shell::StateRegistry& registry) {
  auto state = std::make_shared<CallState>();
  state->audio = audio::make_rtaudio_system();
  return registry.manage(std::move(state));
}

void register_call_commands(shell::CommandTable& table) {
  table.add("start_call", start_call);
  table.add("stop_call", stop_call);
  table.add("pause_call", pause_call);
  table.add("resume_call", resume_call);
  // Listing devices can block on the audio server, so it never runs beside the streaming tasks.
  table.add_blocking("get_audio_devices", get_audio_devices);
}

bool call_in_progress(shell::StateRegistry& registry) {
  auto state = registry.get<CallState>();
  if (!state) return false;
  std::lock_guard lock(state->active_call->mutex);
  return state->active_call->call.has_value();
}

bool stop_calls_at_exit(shell::StateRegistry& registry, std::chrono::milliseconds limit) {
  if (auto state = registry.get<CallState>()) {
    std::optional<ActiveCall> call;
    {
      std::lock_guard lock(state->active_call->mutex);
      call.swap(state->active_call->call);
    }
    if (call) {
      call->stop_flag->store(true);
      call_log().info("Call stopped at exit: {}", call->session_id);
    }
  }
  return wait_for_capture_threads(limit);
}

}  // namespace zub::call
