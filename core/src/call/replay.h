#pragma once
// Speech across a dropped stream. A stream keeps the audio it sent since the service's
// last final result (at most 30 s); when the stream drops, that audio is handed to the
// next stream of the same call, which sends it first, so words said while the old stream
// was failing still reach the transcript. Results that only repeat what was already
// final are recognised by time and dropped.
//
//   ReplayBuffer kept;                       // in the streaming task
//   kept.add(chunk);                         // every chunk, before it is sent
//   kept.final_until(result_end_secs);       // on each final result
//   ReplayCarry carry = ...kept.take()...;   // when the stream drops

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_utils.h"
#include "call/clock.h"
#include "call/side_assignment.h"

namespace zub::call {

inline constexpr double kPcmBytesPerSecond = 16000.0 * 2.0;

class ReplayBuffer {
 public:
  explicit ReplayBuffer(double limit_secs = 30.0) : limit_secs_(limit_secs) {}

  // Appends the next chunk of the stream; the oldest audio goes beyond the limit.
  void add(audio::PcmBytes chunk);
  // A final result ends at `stream_secs`: audio that ends by then is no longer needed.
  void final_until(double stream_secs);
  // Stream time at which the kept audio begins.
  double start_secs() const { return start_secs_; }
  double kept_secs() const;
  std::vector<audio::PcmBytes> take();

 private:
  double limit_secs_;
  std::deque<audio::PcmBytes> chunks_;
  double start_secs_ = 0;  // stream time of chunks_.front()
  std::size_t kept_bytes_ = 0;
};

// Where a stream's own times fall in the call. A stream that began by replaying R
// seconds of kept audio hears that audio first: its times below R belong to when that
// audio was said, the rest to after the stream's offset.
struct StreamTimeline {
  double offset_secs = 0;        // where the stream began in the call (given by the page)
  double replay_secs = 0;        // length of the replayed audio at the stream's start
  double replay_from_secs = 0;   // call time at which the replayed audio was said
  double final_until_secs = -1;  // call time up to which results were already final

  double to_call(double stream_secs) const;
  // The time the page reads: call time minus the stream's offset (unchanged without replay).
  double to_page(double stream_secs) const { return to_call(stream_secs) - offset_secs; }
  // A result that ends by the last final's end only repeats what is already in the transcript.
  bool repeats_final(double stream_end_secs) const;
};

// What a dropped stream leaves for the next stream of the same call.
struct ReplayCarry {
  std::string account;
  std::string key;
  std::vector<audio::PcmBytes> audio;
  std::vector<std::optional<SideLevels>> levels;  // each kept chunk's side levels, when known
  double audio_from_secs = 0;        // call time of the first kept sample
  double final_until_secs = -1;      // call time of the last final's end
  SteadyTime dropped_at{};
};

inline constexpr std::chrono::minutes kReplayWindow{2};

}  // namespace zub::call
