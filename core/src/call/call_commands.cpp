#include "call/call_commands.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <deque>
#include <memory>
#include <optional>

#include "audio/gst/gst_audio_system.h"
#include "audio/source_choice.h"
#include "call/audio_queue.h"
#include "call/call_events.h"
#include "call/call_log.h"
#include "call/call_state.h"
#include "call/capture_thread.h"
#include "call/error.h"
#include "call/journal.h"
#include "call/journal_commands.h"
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
  std::string id;  // empty when it cannot be read
};

std::string id_of(const audio::AudioDevice& device) {
  auto id = device.id();
  return id ? *id : std::string();
}

// start_call's device choice: the named input, or the default one. A chosen microphone
// that has gone (unplugged since it was picked in settings) gives way to the default
// rather than failing the call.
std::variant<ChosenDevice, Error> choose_device(audio::AudioHost& host, const std::optional<std::string>& device_id) {
  if (device_id) {
    auto devices = host.devices();
    if (!devices) return Error::audio(devices.error());
    for (const audio::DevicePtr& device : *devices) {
      if (!device->has_input()) continue;
      auto id = device->id();
      if (id && *id == *device_id) return ChosenDevice{device, *id};
    }
  }
  audio::DevicePtr device = host.default_input_device();
  if (!device) {
    if (device_id) return Error::audio("Device not found: " + *device_id);
    return Error::no_audio_devices();
  }
  if (device_id) call_log().warn("Chosen microphone is gone: {}; recording the default microphone", *device_id);
  return ChosenDevice{device, id_of(*device)};
}

// The stream's journal, opened before the workers start. A journal that cannot be opened
// does not stop the call: the page hears about it once and the call goes on.
std::shared_ptr<CallJournal> open_stream_journal(CallState& state, CommandContext& ctx, const JournalArgs& args,
                                                 const ActiveCall& call) {
  auto report = [events = &ctx.events](const std::string& message) {
    try {
      events->emit(kCallEventChannel, journal_error_event(message));
    } catch (const std::exception&) {
      // A failed emit is ignored.
    }
  };
  auto opened = state.journals->open_call(args.account, args.key, report);
  if (auto* error = std::get_if<std::string>(&opened)) {
    call_log().error("Failed to write the call journal: {}", *error);
    report(*error);
    return nullptr;
  }
  auto journal = std::get<std::shared_ptr<CallJournal>>(std::move(opened));
  journal->header({call.session_id, call.started_at, args.offset_secs, args.language}, call.started_at);
  return journal;
}

// The audio a dropped stream of this same call left behind, if it dropped lately.
std::optional<ReplayCarry> take_replay(CallState& state, const JournalArgs& args) {
  std::optional<ReplayCarry> carry;
  {
    std::lock_guard lock(state.replay_carry->mutex);
    carry.swap(state.replay_carry->value);
  }
  if (!carry || carry->account != args.account || carry->key != args.key) return std::nullopt;
  if (state.clock->steady_now() - carry->dropped_at > kReplayWindow) return std::nullopt;
  return carry;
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
  bool other_side = false;
  if (const auto other = args.find("otherSide"); other != args.end() && !other->is_null()) {
    if (!other->is_boolean()) {
      co_return CommandOutcome::error("invalid args `otherSide` for command `start_call`: expected a boolean");
    }
    other_side = other->get<bool>();
  }
  std::optional<JournalArgs> journal_args;
  if (const auto journal = args.find("journal"); journal != args.end() && !journal->is_null()) {
    auto parsed = parse_journal_args(*journal);
    if (auto* error = std::get_if<std::string>(&parsed)) co_return CommandOutcome::error(*error);
    journal_args = std::get<JournalArgs>(std::move(parsed));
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

  std::optional<ReplayCarry> replay;
  if (journal_args) {
    call.journal = open_stream_journal(*state, ctx, *journal_args, call);
    replay = take_replay(*state, *journal_args);
  } else {
    std::lock_guard lock(state->replay_carry->mutex);
    state->replay_carry->value.reset();  // a call without a journal is never a reconnect
  }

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

  CaptureParams capture{state->audio, device.id,        queue,         call.stop_flag, call.paused,
                        call.capture_failure, call.sample_rate, call.channels, state->timings,
                        other_side, nullptr, nullptr};
  if (other_side) capture.side_levels = std::make_shared<Locked<std::deque<std::optional<SideLevels>>>>();
  capture.emit = [events = &ctx.events](const ordered_json& event) {
    try {
      events->emit(kCallEventChannel, event);
    } catch (const std::exception&) {
      // A failed emit is ignored.
    }
  };
  const auto side_levels = capture.side_levels;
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
  stream.capture_failure = call.capture_failure;
  stream.side_levels = side_levels;
  stream.clock = state->clock;
  if (journal_args) {
    stream.journal = call.journal;
    stream.journal_account = journal_args->account;
    stream.journal_key = journal_args->key;
    stream.carry_out = state->replay_carry;
    stream.timeline.offset_secs = journal_args->offset_secs;
    if (replay) {
      double replay_secs = 0;
      for (const auto& chunk : replay->audio) replay_secs += static_cast<double>(chunk.size()) / kPcmBytesPerSecond;
      stream.timeline.replay_secs = replay_secs;
      stream.timeline.replay_from_secs = replay->audio_from_secs;
      stream.timeline.final_until_secs = replay->final_until_secs;
      stream.replay = std::move(replay->audio);
      stream.replay_levels = std::move(replay->levels);
      call_log().info("Replaying {:.1f}s of audio the dropped stream did not confirm", replay_secs);
    }
  }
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
  if (call->journal) {
    call->journal->marker("pause", format_rfc3339(state->clock->now()));
    call->journal->sync();  // a pause may be the last thing before the machine sleeps
  }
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
  if (call->journal) call->journal->marker("resume", format_rfc3339(state->clock->now()));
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

// Outputs' monitors are left out: picking one records what the desktop plays, not the
// user. The one exception is a monitor the desktop itself made its default source.
asio::awaitable<CommandOutcome> get_audio_devices(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  auto host = state->audio->default_host();
  std::optional<std::string> default_id;
  if (auto device = host->default_input_device()) {
    if (auto id = device->id()) default_id = *id;
  }
  ordered_json list = ordered_json::array();
  if (auto devices = host->devices()) {
    for (const audio::DevicePtr& device : *devices) {
      if (!device->has_input()) continue;
      auto id = device->id();
      auto name = device->name();
      if (!id || !name) continue;
      const bool is_default = default_id && *id == *default_id;
      if (!audio::offered_as_microphone({*id, device->is_monitor(), is_default})) continue;
      list.push_back(audio_device_json(*id, *name, is_default));
    }
  }
  if (list.empty()) co_return reject(Error::no_audio_devices());
  co_return resolve(list);
}

// Whether a call can hear the other side now: the default output's monitor, by its name.
asio::awaitable<CommandOutcome> other_side_support(nlohmann::json, CommandContext ctx) {
  auto state = call_state(ctx);
  auto monitor = state->audio->default_host()->default_output_monitor();
  ordered_json answer;
  answer["supported"] = monitor != nullptr;
  answer["device"] = nullptr;
  if (monitor) {
    if (auto name = monitor->name()) answer["device"] = *name;
  }
  co_return resolve(answer);
}

}  // namespace

bool register_call_state(shell::StateRegistry& registry) {
  auto state = std::make_shared<CallState>();
  state->audio = audio::make_gst_audio_system();
  return registry.manage(std::move(state));
}

void register_call_commands(shell::CommandTable& table) {
  table.add("start_call", start_call);
  table.add("stop_call", stop_call);
  table.add("pause_call", pause_call);
  table.add("resume_call", resume_call);
  // Listing devices can block on the audio server, so it never runs beside the streaming tasks.
  table.add_blocking("get_audio_devices", get_audio_devices);
  table.add_blocking("other_side_support", other_side_support);
  register_journal_commands(table);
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
