#pragma once
// What the microphone-only capture and the capture of both sides share: finding the
// device, ending a call that cannot record, reporting dropped chunks and the level meters.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "audio/audio_system.h"
#include "audio/audio_utils.h"
#include "call/audio_queue.h"
#include "call/capture_thread.h"

namespace zub::call {

// The input with this id, or the default input.
audio::DevicePtr find_device(audio::AudioHost& host, const std::string& id);

// A call without a microphone would record silence for as long as the user lets it run:
// ends it, and lets the streaming task say why.
void end_call_without_microphone(const CaptureParams& params, const std::string& cause);

// Logs chunks dropped on a full queue, at most once per second.
class DropReporter {
 public:
  explicit DropReporter(const AudioQueue& queue) : queue_(queue) {}
  void report(bool force = false);

 private:
  const AudioQueue& queue_;
  std::uint64_t reported_ = 0;
  std::chrono::steady_clock::time_point last_log_{};
};

// The levels the live-call screen shows: written per chunk by the real-time callback,
// emitted by the capture thread as `sides` events, at most two a second.
class LevelMeter {
 public:
  // Never waits.
  void record(double you_mean_square, std::optional<double> prospect_mean_square);
  // Emits the latest levels if new ones came since the last event, half a second has passed
  // and they differ from the levels last emitted (a silent line would otherwise send the
  // same zeros twice a second for the whole call, each one redrawn by the page).
  void report(const CaptureParams& params);

 private:
  std::atomic<std::uint64_t> recorded_{0};
  std::atomic<double> you_{0.0};
  std::atomic<double> prospect_{-1.0};  // negative: the other side is not captured
  std::uint64_t reported_ = 0;
  std::chrono::steady_clock::time_point last_event_{};
  std::optional<std::pair<double, std::optional<double>>> emitted_;  // the levels of the last event
};

// A meter reading in 0..1 for a mean square: -60 dBFS and below is 0, full scale is 1.
double meter_level(double mean_square);

}  // namespace zub::call
