#include "call/sides_capture.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/side_mixer.h"
#include "call/call_events.h"
#include "call/call_log.h"
#include "call/capture_support.h"

namespace zub::call {
namespace {

using audio::DevicePtr;
using SideLevelQueue = Locked<std::deque<std::optional<SideLevels>>>;

constexpr std::size_t kChunkSamples = audio::kSidesSampleRate / 4;  // a quarter second

// What both sides' real-time callbacks and the capture thread share.
struct SidesShared {
  std::mutex mutex;  // guards the fields below; taken by both callbacks per buffer and by the capture thread
  audio::SideMixer mixer;
  bool prospect_on = false;  // an output is followed: its samples are mixed and measured
  std::vector<float> mix;    // the chunk being filled
  double you_sum = 0.0;      // sums of squares over that chunk
  double prospect_sum = 0.0;
  LevelMeter meter;
  std::atomic<bool> other_side_failed{false};
};

struct LevelledChunk {
  audio::PcmBytes pcm;
  std::optional<SideLevels> levels;
};

LevelledChunk take_chunk(SidesShared& shared) {
  const auto count = static_cast<double>(std::max<std::size_t>(shared.mix.size(), 1));
  LevelledChunk chunk;
  chunk.pcm = audio::process_audio_chunk_raw(shared.mix, audio::kSidesSampleRate, 1);
  SideLevels levels;
  levels.you = static_cast<float>(shared.you_sum / count);
  if (shared.prospect_on) levels.prospect = static_cast<float>(shared.prospect_sum / count);
  chunk.levels = levels;
  shared.mix.clear();
  shared.you_sum = 0.0;
  shared.prospect_sum = 0.0;
  return chunk;
}

// Files the chunk's levels before the chunk is queued, so the streaming task always finds
// them, and takes them back when the chunk is not queued. `push` answers whether it was.
template <typename Push>
void queue_levelled(LevelledChunk& chunk, const std::shared_ptr<SideLevelQueue>& levels, Push push) {
  if (levels) {
    std::lock_guard lock(levels->mutex);
    levels->value.push_back(chunk.levels);
  }
  if (!push(chunk.pcm) && levels) {
    std::lock_guard lock(levels->mutex);
    levels->value.pop_back();  // the newest entry is this chunk's: only this thread files them
  }
}

// Runs on the microphone's real-time thread: no waiting, no logging.
void on_you(std::span<const float> samples, SidesShared& shared, AudioQueue& queue,
            const std::shared_ptr<SideLevelQueue>& levels, const CaptureParams& params) {
  if (params.stop_flag->load() || params.paused->load()) return;  // audio heard while paused is discarded
  std::lock_guard lock(shared.mutex);
  const audio::MixedSides& out = shared.mixer.add_you(samples);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    shared.mix.push_back(out.mix[i]);
    shared.you_sum += static_cast<double>(out.you[i]) * out.you[i];
    shared.prospect_sum += static_cast<double>(out.prospect[i]) * out.prospect[i];
    if (shared.mix.size() < kChunkSamples) continue;
    LevelledChunk chunk = take_chunk(shared);
    shared.meter.record(chunk.levels->you,
                        chunk.levels->prospect ? std::optional<double>(*chunk.levels->prospect) : std::nullopt);
    queue_levelled(chunk, levels,
                   [&](audio::PcmBytes& pcm) { return queue.try_push(pcm) == AudioQueue::PushResult::Queued; });
  }
}

// Runs on the other side's real-time thread.
void on_prospect(std::span<const float> samples, SidesShared& shared, const CaptureParams& params) {
  if (params.stop_flag->load() || params.paused->load()) return;
  std::lock_guard lock(shared.mutex);
  if (shared.prospect_on) shared.mixer.add_prospect(samples);
}

std::optional<std::string> name_of(const audio::AudioDevice& device) {
  auto name = device.name();
  return name ? std::optional<std::string>(*name) : std::nullopt;
}

std::optional<std::string> id_of(const DevicePtr& device) {
  if (!device) return std::nullopt;
  auto id = device->id();
  return id ? std::optional<std::string>(*id) : std::nullopt;
}

// Which output the other side follows, and the changes the UI hears of.
class OtherSide {
 public:
  OtherSide(audio::SidesStream& stream, SidesShared& shared, const CaptureParams& params)
      : stream_(stream), shared_(shared), params_(params) {}

  // The first look: "on" with the device, or "unavailable".
  void start(const DevicePtr& monitor) {
    if (monitor && follow(monitor)) {
      tell("on", name_);
    } else {
      tell("unavailable", std::nullopt);
    }
  }

  // The followed output failed: the call goes on with the microphone alone, and the same
  // output is not tried again until the default output changes.
  void on_failure() {
    if (!current_) return;
    call_log().warn("The other side's output failed; going on with the microphone alone");
    failed_ = current_;
    stop_following();
    tell("lost", name_);
  }

  // The default output now: follows it when it changed.
  void check(const DevicePtr& monitor) {
    const std::optional<std::string> id = id_of(monitor);
    if (id == current_) return;
    if (!id) {
      if (!current_) return;
      call_log().info("The default output is gone; going on with the microphone alone");
      stop_following();
      tell("lost", name_);
      return;
    }
    if (id == failed_ && !current_) return;
    const bool had = current_.has_value();
    if (follow(monitor)) {
      call_log().info("The default output changed; the other side follows it");
      tell("switched", name_);
    } else {
      failed_ = id;
      if (had) tell("lost", name_);
    }
  }

 private:
  bool follow(const DevicePtr& monitor) {
    auto followed = stream_.follow(monitor);
    if (!followed) {
      call_log().error("Could not capture the other side: {}", followed.error());
      stop_following();
      return false;
    }
    {
      std::lock_guard lock(shared_.mutex);
      shared_.mixer.reset_prospect();
      shared_.prospect_on = true;
    }
    current_ = id_of(monitor);
    name_ = name_of(*monitor);
    failed_.reset();
    return true;
  }

  void stop_following() {
    stream_.follow(nullptr);
    std::lock_guard lock(shared_.mutex);
    shared_.prospect_on = false;
    shared_.mixer.reset_prospect();
    current_.reset();
  }

  void tell(const char* state, const std::optional<std::string>& device) {
    if (params_.emit) params_.emit(other_side_event(state, device));
  }

  audio::SidesStream& stream_;
  SidesShared& shared_;
  const CaptureParams& params_;
  std::optional<std::string> current_;  // id of the output followed now
  std::optional<std::string> name_;     // display name of the output followed last
  std::optional<std::string> failed_;   // id of the output that failed, until the default changes
};

}  // namespace

bool run_sides_capture(CaptureParams& params, audio::AudioHost& host, const DevicePtr& microphone) {
  auto shared = std::make_shared<SidesShared>();
  auto queue = params.queue;
  auto levels = params.side_levels;
  audio::SidesCallbacks callbacks;
  callbacks.on_you = [shared, queue, levels, &params](std::span<const float> samples) {
    on_you(samples, *shared, *queue, levels, params);
  };
  callbacks.on_prospect = [shared, &params](std::span<const float> samples) { on_prospect(samples, *shared, params); };
  callbacks.on_error = [](const std::string& text) { call_log().error("Audio stream error: {}", text); };
  callbacks.on_other_side_error = [shared](const std::string& text) {
    call_log().error("Other side's audio error: {}", text);
    shared->other_side_failed.store(true);
  };
  auto stream = host.build_sides_stream(microphone, std::move(callbacks));
  if (!stream) {
    call_log().warn("Cannot capture the other side ({}); recording the microphone alone", stream.error());
    return false;
  }
  if (auto played = stream.value()->play(); !played) {
    call_log().error("Failed to start audio stream: {}", played.error());
    end_call_without_microphone(params, played.error());
    return true;
  }
  call_log().info("Audio capture started, both sides");

  OtherSide other_side(*stream.value(), *shared, params);
  other_side.start(host.default_output_monitor());
  DropReporter drops(*params.queue);
  auto last_look = std::chrono::steady_clock::now();
  while (!params.stop_flag->load()) {
    std::this_thread::sleep_for(params.timings.capture_poll);
    drops.report();
    shared->meter.report(params);
    if (shared->other_side_failed.exchange(false)) other_side.on_failure();
    if (std::chrono::steady_clock::now() - last_look >= params.timings.output_poll) {
      last_look = std::chrono::steady_clock::now();
      other_side.check(host.default_output_monitor());
    }
  }

  std::optional<LevelledChunk> rest;
  {
    std::lock_guard lock(shared->mutex);
    if (!shared->mix.empty()) rest = take_chunk(*shared);
  }
  // Outside the lock and bounded, as the microphone-only capture's last chunk.
  if (rest) {
    queue_levelled(*rest, levels, [&](audio::PcmBytes& pcm) {
      return params.queue->push_within(std::move(pcm), params.timings.final_flush_wait);
    });
  }
  drops.report(/*force=*/true);
  params.queue.reset();
  queue.reset();
  stream.value().reset();  // capture stops; no callback runs after this
  call_log().info("Audio capture stopped");
  return true;
}

}  // namespace zub::call
