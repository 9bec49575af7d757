#pragma once
// The call slot and the record of the call in progress.
//
// Lock order (no code path takes these in another order):
//   slot mutex → paused_at mutex → paused_total_ms mutex.
// segment_count's mutex and paused_total_ms's mutex are only ever taken alone by stop_call,
// and segment_count's by the streaming task, never while the slot is held.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "audio/audio_system.h"
#include "call/clock.h"
#include "call/replay.h"

namespace zub::call {

// A value behind its own mutex, shared by reference count.
template <typename T>
struct Locked {
  std::mutex mutex;  // guards value
  T value{};
};

using SharedFlag = std::shared_ptr<std::atomic<bool>>;

class CallJournal;

struct ActiveCall {
  std::string session_id;
  std::string started_at;
  SteadyTime started_steady{};  // talk time is measured on the monotonic clock
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SharedFlag stop_flag = std::make_shared<std::atomic<bool>>(false);
  SharedFlag paused = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<Locked<std::uint64_t>> segment_count = std::make_shared<Locked<std::uint64_t>>();
  std::shared_ptr<Locked<std::int64_t>> paused_total_ms = std::make_shared<Locked<std::int64_t>>();
  std::shared_ptr<Locked<std::optional<SteadyTime>>> paused_at = std::make_shared<Locked<std::optional<SteadyTime>>>();
  // Why the microphone could not be opened, set once by the capture thread before it sets
  // stop_flag; the streaming task reports it as the call's error. Taken alone.
  std::shared_ptr<Locked<std::optional<std::string>>> capture_failure =
      std::make_shared<Locked<std::optional<std::string>>>();
  std::shared_ptr<CallJournal> journal;  // empty when the page asked for no journal
};

// Holds at most one call. Commands and the streaming task's clean-up are its only users.
struct CallSlot {
  std::mutex mutex;  // guards call; first in the lock order
  std::optional<ActiveCall> call;
};

// Timings of the engine; tests shorten them.
struct CallTimings {
  std::chrono::milliseconds tick{50};             // quiet time after which the stream checks for stop
  std::chrono::milliseconds send_timeout{10000};  // a send slower than this fails the stream
  std::chrono::milliseconds connect_timeout{15000};
  std::chrono::milliseconds stop_wait{500};       // stop_call's wait for the workers to finish
  std::chrono::milliseconds final_flush_wait{2000};
  std::chrono::milliseconds capture_poll{100};
  std::chrono::milliseconds output_poll{2000};  // how often a call looks for a changed default output
};

struct CaptureParams;
class JournalStore;

// The engine's state, registered once with the shell.
struct CallState {
  CallState();  // journals under the user's data folder
  std::shared_ptr<CallSlot> active_call = std::make_shared<CallSlot>();
  std::shared_ptr<audio::AudioSystem> audio;
  std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  CallTimings timings;
  // Starts a call's capture thread; false when the thread could not be started. Empty: the
  // real detached thread (tests put a failing starter here).
  std::function<bool(CaptureParams)> start_capture;
  // Call journals, one folder per account; tests point it at a temporary folder.
  std::shared_ptr<JournalStore> journals;
  // Audio a dropped stream left for the next stream of its call. Taken alone.
  std::shared_ptr<Locked<std::optional<ReplayCarry>>> replay_carry =
      std::make_shared<Locked<std::optional<ReplayCarry>>>();
};

}  // namespace zub::call
