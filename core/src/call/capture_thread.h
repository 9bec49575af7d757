#pragma once
// The per-call capture thread: opens the microphone, feeds the real-time callback's
// audio through an AudioChunker into the audio queue, and when the call's stop flag is
// set flushes the last partial chunk and closes the device. It only logs; a microphone
// that cannot be opened ends the call through `failure` and stop_flag, and the streaming
// task tells the UI.
//
// With `other_side` the thread also captures what the desktop plays (see sides_capture.h),
// mixes it into the same chunks and files each chunk's side levels in `side_levels`.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_system.h"
#include "call/audio_queue.h"
#include "call/call_state.h"
#include "call/side_assignment.h"

namespace zub::call {

struct CaptureParams {
  std::shared_ptr<audio::AudioSystem> audio;
  std::string device_name;  // the device id; empty: the default input
  std::shared_ptr<AudioQueue> queue;
  SharedFlag stop_flag;
  SharedFlag paused;
  // Filled when the microphone cannot be opened; the thread then sets stop_flag to end the call.
  std::shared_ptr<Locked<std::optional<std::string>>> failure;
  std::uint32_t sample_rate = 0;  // as start_call read them; the chunker converts with these
  std::uint16_t channels = 0;
  CallTimings timings;
  // Also capture the default output's monitor, echo-cancel the microphone against it, mix both.
  bool other_side = false;
  // The levels of each chunk queued, in queue order; the streaming task takes one per chunk.
  std::shared_ptr<Locked<std::deque<std::optional<SideLevels>>>> side_levels;
  // Emits a call event (`sides`, `other_side`); empty: none.
  std::function<void(const nlohmann::ordered_json&)> emit;
};

// The thread's body; returns when capture has ended.
void run_capture(CaptureParams params);

// Starts run_capture on a detached thread; false when the system refused a new thread.
bool start_capture_thread(CaptureParams params);

// Waits until every capture thread started by start_capture_thread has finished and let
// go of what it held; false if some are still running after `limit`. For orderly
// shutdown and for tests, which must not tear down the async pool under a live thread.
bool wait_for_capture_threads(std::chrono::milliseconds limit);

}  // namespace zub::call
