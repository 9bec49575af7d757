#pragma once
// Puts the two sides of a call on one timeline and mixes them into the stream the speech
// service hears, measuring each side on the way.
//
// The microphone and the desktop's output run on clocks of their own: their sample rates
// differ by some parts per million, and over a long call the other side would drift ever
// further behind (or ahead of) the microphone. The microphone is the master: every
// microphone sample leaves at once with the other side's sample that is due, and the other
// side waits in a short buffer. When that buffer grows past its limit its oldest samples
// are dropped (down to halfway between target and limit); when it runs dry, silence stands
// in until it is halfway again. The other side's delay therefore stays under `limit`,
// however long the call.
//
//   SideMixer mixer;
//   mixer.add_prospect(monitor_samples);          // 16 kHz mono, from its own thread's callback
//   auto& out = mixer.add_you(microphone_samples); // 16 kHz mono; out.mix, out.you, out.prospect
//
// Not thread-safe: the owner guards it with a mutex.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zub::audio {

struct MixedSides {
  std::vector<float> you;       // the microphone samples given
  std::vector<float> prospect;  // the other side's samples due with them (silence when none)
  std::vector<float> mix;       // their sum, clipped to [-1, 1]
};

class SideMixer {
 public:
  // At 16 kHz: the other side is held back 40 ms before it is used, at most 120 ms.
  explicit SideMixer(std::size_t target = 640, std::size_t limit = 1920);

  void add_prospect(std::span<const float> samples);
  // Mixes `samples` with the other side's due samples; the result is valid until the next call.
  const MixedSides& add_you(std::span<const float> samples);
  // The other side stopped or changed device: what it left behind is not used.
  void reset_prospect();

  // Samples of the other side waiting now: its delay behind the microphone.
  std::size_t prospect_delay() const { return size_; }
  std::uint64_t dropped() const { return dropped_; }    // other-side samples dropped to keep the delay
  std::uint64_t inserted() const { return inserted_; }  // silent samples put in while it ran dry

 private:
  void push(std::span<const float> samples);
  void pop(std::span<float> out);  // out.size() <= size_

  std::size_t target_;
  std::size_t limit_;
  std::vector<float> ring_;  // capacity limit_ + room for one large delivery
  std::size_t head_ = 0;     // oldest sample
  std::size_t size_ = 0;
  bool filling_ = true;      // waiting until enough samples are there
  bool ran_dry_ = false;     // the buffer has run dry since the other side started
  std::uint64_t dropped_ = 0;
  std::uint64_t inserted_ = 0;
  MixedSides out_;
};

}  // namespace zub::audio
