#pragma once
// The bounded queue of PCM chunks from capture to the streaming task: at most 100
// chunks (25 s of audio), first in first out.
//
// The producer side never waits unboundedly: the real-time callback uses try_push,
// which drops and counts a chunk when the queue is full, and the capture thread's final
// flush waits for room only up to a limit. The consumer is the streaming task, which
// receives asynchronously; closing the queue discards what is left and releases producers.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "audio/audio_utils.h"

namespace zub::call {

inline constexpr std::size_t kAudioQueueCapacity = 100;

using AudioChannel =
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code, audio::PcmBytes)>;

class AudioQueue {
 public:
  enum class PushResult { Queued, Full, Closed };

  explicit AudioQueue(const boost::asio::any_io_executor& executor, std::size_t capacity = kAudioQueueCapacity)
      : channel_(executor, capacity) {}

  // Never blocks. A full queue drops the chunk and counts it.
  PushResult try_push(audio::PcmBytes& chunk) {
    if (channel_.try_send(boost::system::error_code{}, std::move(chunk))) return PushResult::Queued;
    if (!channel_.is_open()) return PushResult::Closed;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return PushResult::Full;
  }

  // Waits for room up to `limit`; false when the chunk could not be queued.
  bool push_within(audio::PcmBytes chunk, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (channel_.try_send(boost::system::error_code{}, std::move(chunk))) return true;
      if (!channel_.is_open() || std::chrono::steady_clock::now() >= deadline) return false;
      // The queue is full: the streaming task frees a slot per chunk it sends.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  AudioChannel& channel() { return channel_; }
  void close() { channel_.close(); }
  bool is_open() const { return channel_.is_open(); }

  // Chunks dropped because the queue was full, since the queue was made.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  AudioChannel channel_;
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace zub::call
