#include "call/capture_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/audio_utils.h"
#include "call/call_events.h"
#include "call/call_log.h"
#include "call/capture_support.h"
#include "call/sides_capture.h"

namespace zub::call {
namespace {

using audio::AudioChunker;
using audio::DevicePtr;
using audio::SampleBuffer;
using audio::SampleFormat;

// What the real-time callback and the capture thread share.
struct CaptureShared {
  CaptureShared(std::uint32_t sample_rate, std::uint16_t channels) : chunker(sample_rate, channels) {}
  std::mutex mutex;  // guards chunker and scratch; taken by the callback per buffer and by the final flush
  AudioChunker chunker;
  std::vector<float> scratch;  // 16-bit input converted to float, reused between buffers
};

void queue_chunks(std::vector<audio::PcmBytes>& chunks, AudioQueue& queue) {
  // Never waits: a full queue drops the chunk (counted, and logged by the capture thread).
  for (auto& chunk : chunks) queue.try_push(chunk);
}

// Runs on the audio system's real-time thread: no waiting, no logging.
void on_audio(const SampleBuffer& buffer, CaptureShared& shared, AudioQueue& queue, const std::atomic<bool>& stop_flag,
              const std::atomic<bool>& paused) {
  if (stop_flag.load() || paused.load()) return;  // audio heard while paused is discarded for good
  std::lock_guard lock(shared.mutex);
  std::vector<audio::PcmBytes> chunks;
  if (const auto* floats = std::get_if<std::span<const float>>(&buffer)) {
    chunks = shared.chunker.add_samples_raw(*floats);
  } else {
    const auto& ints = std::get<std::span<const std::int16_t>>(buffer);
    shared.scratch.resize(ints.size());
    for (std::size_t i = 0; i < ints.size(); ++i) shared.scratch[i] = static_cast<float>(ints[i]) / 32767.0f;
    chunks = shared.chunker.add_samples_raw(shared.scratch);
  }
  queue_chunks(chunks, queue);
}

}  // namespace

void run_capture(CaptureParams params) {
  auto host = params.audio->default_host();
  DevicePtr device = find_device(*host, params.device_name);
  if (!device) {
    call_log().error("Audio device not found");
    end_call_without_microphone(params, "no microphone found");
    return;
  }
  if (params.other_side) {
    if (run_sides_capture(params, *host, device)) return;
    if (params.emit) params.emit(other_side_event("unavailable", std::nullopt));
  }
  auto config = device->default_input_config();
  if (!config) {
    call_log().error("Failed to get audio config: {}", config.error());
    end_call_without_microphone(params, config.error());
    return;
  }
  auto shared = std::make_shared<CaptureShared>(params.sample_rate, params.channels);
  if (config->format == SampleFormat::Other) {
    call_log().error("Unsupported sample format");
    end_call_without_microphone(params, "unsupported sample format");
    return;
  }
  auto on_data = [shared, queue = params.queue, stop_flag = params.stop_flag,
                  paused = params.paused](const SampleBuffer& buffer) {
    on_audio(buffer, *shared, *queue, *stop_flag, *paused);
  };
  auto on_error = [](const std::string& text) { call_log().error("Audio stream error: {}", text); };
  auto stream = device->build_input_stream(*config, on_data, on_error);
  if (!stream) {
    call_log().error("Failed to build audio stream");
    end_call_without_microphone(params, stream.error());
    return;
  }
  if (auto played = stream.value()->play(); !played) {
    call_log().error("Failed to start audio stream: {}", played.error());
    end_call_without_microphone(params, played.error());
    return;
  }
  call_log().info("Audio capture started");

  DropReporter drops(*params.queue);
  while (!params.stop_flag->load()) {
    std::this_thread::sleep_for(params.timings.capture_poll);
    drops.report();
  }

  std::optional<audio::PcmBytes> rest;
  {
    std::lock_guard lock(shared->mutex);
    rest = shared->chunker.flush_raw();
  }
  // Waits for room outside the lock, so a late callback is never held up, and only for a
  // bounded time, so a streaming task that stopped draining cannot keep the microphone open.
  if (rest) params.queue->push_within(std::move(*rest), params.timings.final_flush_wait);
  drops.report(/*force=*/true);
  // Let go of the queue before the device: once the stream is gone, nothing of this
  // thread may still depend on the streaming side (its queue lives on the async pool).
  params.queue.reset();
  stream.value().reset();  // capture stops; no callback runs after this, and its queue handle is gone
  call_log().info("Audio capture stopped");
}

namespace {

struct RunningThreads {
  std::mutex mutex;  // guards count; taken alone
  std::condition_variable changed;
  std::size_t count = 0;
};

RunningThreads& running_threads() {
  // Never destroyed: a detached thread may still finish while the process exits.
  static RunningThreads* running = new RunningThreads;
  return *running;
}

}  // namespace

bool start_capture_thread(CaptureParams params) {
  RunningThreads& running = running_threads();
  {
    std::lock_guard lock(running.mutex);
    ++running.count;
  }
  try {
    std::thread([params = std::move(params), &running]() mutable {
      run_capture(std::move(params));  // the moved-to parameter is gone once this statement ends
      // Notified under the lock, so a waiter that returns can rely on this thread being done with `running`.
      std::lock_guard lock(running.mutex);
      --running.count;
      running.changed.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    call_log().error("Failed to start the capture thread: {}", error.what());
    std::lock_guard lock(running.mutex);
    --running.count;
    running.changed.notify_all();
    return false;
  }
  return true;
}

bool wait_for_capture_threads(std::chrono::milliseconds limit) {
  RunningThreads& running = running_threads();
  std::unique_lock lock(running.mutex);
  return running.changed.wait_for(lock, limit, [&] { return running.count == 0; });
}

}  // namespace zub::call
