/*
 * Trims the replay buffer by byte count at 32000 bytes per second, and maps a stream's times into
 * call time.
 */
#include "call/replay.h"

namespace zub::call {

void ReplayBuffer::add(audio::PcmBytes chunk) {
  kept_bytes_ += chunk.size();
  chunks_.push_back(std::move(chunk));
  // Whole chunks leave from the front, so a single chunk longer than the limit empties the buffer.
  while (!chunks_.empty() && kept_secs() > limit_secs_) {
    kept_bytes_ -= chunks_.front().size();
    start_secs_ += static_cast<double>(chunks_.front().size()) / kPcmBytesPerSecond;
    chunks_.pop_front();
  }
}

void ReplayBuffer::final_until(double stream_secs) {
  while (!chunks_.empty()) {
    const double end = start_secs_ + static_cast<double>(chunks_.front().size()) / kPcmBytesPerSecond;
    // A chunk that straddles stream_secs is kept whole.
    if (end > stream_secs) break;
    kept_bytes_ -= chunks_.front().size();
    start_secs_ = end;
    chunks_.pop_front();
  }
}

double ReplayBuffer::kept_secs() const { return static_cast<double>(kept_bytes_) / kPcmBytesPerSecond; }

std::vector<audio::PcmBytes> ReplayBuffer::take() {
  std::vector<audio::PcmBytes> out(std::make_move_iterator(chunks_.begin()), std::make_move_iterator(chunks_.end()));
  // Advancing the start keeps later chunks in step with stream time.
  start_secs_ += kept_secs();
  chunks_.clear();
  kept_bytes_ = 0;
  return out;
}

double StreamTimeline::to_call(double stream_secs) const {
  // Example: replay_secs 4, replay_from_secs 100, offset_secs 120: stream 3 gives 103, stream 6
  // gives 122.
  if (stream_secs < replay_secs) return replay_from_secs + stream_secs;
  return offset_secs + (stream_secs - replay_secs);
}

bool StreamTimeline::repeats_final(double stream_end_secs) const {
  // An end of 0 means the service gave no time: nothing to judge by, so it is kept.
  return stream_end_secs > 0 && final_until_secs >= 0 && to_call(stream_end_secs) <= final_until_secs;
}

}  // namespace zub::call
