/*
 * Helpers that the capture threads share: picking the input device, ending a call whose microphone
 * cannot open, logging chunks dropped at a rate limit, and level meters. A LevelMeter is split
 * across two threads. record runs in the real-time callback and only stores atomics. report runs
 * on the capture thread, reads those atomics back and emits a sides event.
 */
#include "call/capture_support.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "call/call_events.h"
#include "call/call_log.h"

namespace zub::call {

// An empty id, a failed device listing, or no input device with that id all fall back to the
// default input, which may itself be null.
audio::DevicePtr find_device(audio::AudioHost& host, const std::string& id) {
  if (!id.empty()) {
    auto devices = host.devices();
    if (devices) {
      for (const audio::DevicePtr& device : *devices) {
        if (!device->has_input()) continue;
        auto device_id = device->id();
        if (device_id && *device_id == id) return device;
      }
    }
  }
  return host.default_input_device();
}

void end_call_without_microphone(const CaptureParams& params, const std::string& cause) {
  if (params.failure) {
    std::lock_guard lock(params.failure->mutex);
    params.failure->value = "Could not open the microphone (" + cause +
                            "). Check that it is plugged in and not in use by another app, then start the call again.";
  }
  // The failure text is stored before stop_flag is set, so whoever sees the flag can already read
  // why; with no failure slot only the flag is set.
  params.stop_flag->store(true);
}

void DropReporter::report(bool force) {
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t dropped = queue_.dropped();
  // Logs the drops since the last report, for example 7 dropped in all with 3 reported gives 4;
  // skipped when none are new, or when under a second has passed and force is false.
  if (dropped == reported_ || (!force && now - last_log_ < std::chrono::seconds(1))) return;
  call_log().warn("Audio queue full: dropped {} chunk(s) of audio", dropped - reported_);
  reported_ = dropped;
  last_log_ = now;
}

void LevelMeter::record(double you_mean_square, std::optional<double> prospect_mean_square) {
  you_.store(you_mean_square, std::memory_order_relaxed);
  prospect_.store(prospect_mean_square.value_or(-1.0), std::memory_order_relaxed);
  // The release increment pairs with report's acquire load, so a reader that sees the new count
  // also sees these levels; a missing other side is stored as -1.
  recorded_.fetch_add(1, std::memory_order_release);
}

void LevelMeter::report(const CaptureParams& params) {
  const std::uint64_t recorded = recorded_.load(std::memory_order_acquire);
  const auto now = std::chrono::steady_clock::now();
  if (recorded == reported_ || now - last_event_ < std::chrono::milliseconds(500) || !params.emit) return;
  reported_ = recorded;
  last_event_ = now;
  const double prospect = prospect_.load(std::memory_order_relaxed);
  // Levels are compared after conversion to meter readings, so changes that land on the same
  // readings emit nothing.
  std::pair levels{meter_level(you_.load(std::memory_order_relaxed)),
                   prospect < 0.0 ? std::nullopt : std::optional<double>(meter_level(prospect))};
  if (levels == emitted_) return;
  emitted_ = levels;
  params.emit(sides_event(levels.first, levels.second));
}

double meter_level(double mean_square) {
  if (mean_square <= 0.0) return 0.0;
  const double dbfs = 10.0 * std::log10(mean_square);
  // Example: mean square 0.001 is -30 dBFS, giving (-30 + 60) / 60 = 0.5; 1.0 gives 1; below 1e-6
  // clamps to 0; zero or negative returns 0 before the logarithm.
  return std::clamp((dbfs + 60.0) / 60.0, 0.0, 1.0);
}

}  // namespace zub::call
