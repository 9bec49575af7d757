#include "audio/side_mixer.h"

#include <algorithm>

namespace zub::audio {

SideMixer::SideMixer(std::size_t target, std::size_t limit)
    : target_(target), limit_(std::max(limit, target + 1)), ring_(limit_ * 2 + 16000) {}

void SideMixer::push(std::span<const float> samples) {
  if (samples.size() > ring_.size()) {  // a delivery larger than the ring: only its newest part fits
    dropped_ += size_ + samples.size() - ring_.size();
    samples = samples.last(ring_.size());
    head_ = 0;
    size_ = 0;
  } else if (size_ + samples.size() > ring_.size()) {
    const std::size_t excess = size_ + samples.size() - ring_.size();
    head_ = (head_ + excess) % ring_.size();
    size_ -= excess;
    dropped_ += excess;
  }
  std::size_t tail = (head_ + size_) % ring_.size();
  const std::size_t first = std::min(samples.size(), ring_.size() - tail);
  std::copy_n(samples.begin(), first, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
  std::copy(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end(), ring_.begin());
  size_ += samples.size();
}

void SideMixer::pop(std::span<float> out) {
  const std::size_t first = std::min(out.size(), ring_.size() - head_);
  std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(head_), first, out.begin());
  std::copy_n(ring_.begin(), out.size() - first, out.begin() + static_cast<std::ptrdiff_t>(first));
  head_ = (head_ + out.size()) % ring_.size();
  size_ -= out.size();
}

void SideMixer::add_prospect(std::span<const float> samples) {
  push(samples);
  if (size_ > limit_) {
    // Halfway back to the target in one step: a cut of a few tens of milliseconds every
    // few minutes costs the recogniser little, a delay that keeps growing costs it all.
    const std::size_t excess = size_ - (target_ + limit_) / 2;
    head_ = (head_ + excess) % ring_.size();
    size_ -= excess;
    dropped_ += excess;
  }
}

const MixedSides& SideMixer::add_you(std::span<const float> samples) {
  const std::size_t count = samples.size();
  out_.you.assign(samples.begin(), samples.end());
  out_.prospect.assign(count, 0.0f);
  out_.mix.resize(count);
  // The first fill waits for the target only; after running dry it fills halfway to the
  // limit, so a slower output clock needs as few refills (short silences) as a faster one
  // needs cuts.
  if (filling_ && size_ >= (ran_dry_ ? (target_ + limit_) / 2 : target_)) filling_ = false;
  // While filling, silence stands in for the other side; once filled, what is there is used
  // and a shortfall is silence at the end (the buffer then fills up again).
  const std::size_t taken = filling_ ? 0 : std::min(count, size_);
  pop(std::span(out_.prospect).first(taken));
  inserted_ += count - taken;
  if (size_ == 0 && taken < count) filling_ = ran_dry_ = true;
  for (std::size_t i = 0; i < count; ++i) out_.mix[i] = std::clamp(samples[i] + out_.prospect[i], -1.0f, 1.0f);
  return out_;
}

void SideMixer::reset_prospect() {
  head_ = 0;
  size_ = 0;
  filling_ = true;
  ran_dry_ = false;
}

}  // namespace zub::audio
