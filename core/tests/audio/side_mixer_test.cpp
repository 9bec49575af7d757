#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/side_mixer.h"

namespace zub::audio {
namespace {

constexpr std::size_t kTarget = 640;
constexpr std::size_t kLimit = 1920;
constexpr std::size_t kBlock = 160;  // 10 ms at 16 kHz

// With steady clocks the other side comes out a fixed delay after it went in (the target,
// less the block drawn as soon as the target is reached), and the mix is the clipped sum.
TEST(SideMixer, DelaysTheOtherSideByTheTargetAndSumsClipped) {
  SideMixer mixer(kTarget, kLimit);
  std::vector<float> prospect_out;
  std::vector<float> mix_out;
  for (std::size_t block = 0; block < 20; ++block) {
    std::vector<float> other(kBlock, 0.0f);
    if (block == 0) other[7] = 0.5f;  // a click at monitor sample 7
    mixer.add_prospect(other);
    const MixedSides& out = mixer.add_you(std::vector<float>(kBlock, 0.75f));
    prospect_out.insert(prospect_out.end(), out.prospect.begin(), out.prospect.end());
    mix_out.insert(mix_out.end(), out.mix.begin(), out.mix.end());
  }
  std::size_t click = 0;
  for (std::size_t i = 0; i < prospect_out.size(); ++i) {
    if (prospect_out[i] != 0.0f) click = i;
  }
  EXPECT_EQ(click, 7 + kTarget - kBlock);
  EXPECT_FLOAT_EQ(mix_out[click], 1.0f) << "0.75 + 0.5 is clipped";
  EXPECT_FLOAT_EQ(mix_out[click + 1], 0.75f);
  EXPECT_EQ(mixer.prospect_delay(), kTarget - kBlock);
}

struct DriftCase {
  const char* name;
  double ppm;  // how much faster the other side's clock runs than the microphone's
};

class SideMixerDrift : public ::testing::TestWithParam<DriftCase> {};

// Two hours of both clocks, the other side's buffers arriving unevenly (alternately one and
// three blocks at a time, as a sound server's fragments do): its delay never leaves the
// bounds, and corrections happen only as often as the drift needs them.
TEST_P(SideMixerDrift, DelayStaysBoundedOverTwoHours) {
  const DriftCase& c = GetParam();
  SideMixer mixer(kTarget, kLimit);
  const std::uint64_t ticks = 2ull * 3600 * 100;  // 10 ms each
  const std::vector<float> you(kBlock, 0.01f);
  std::vector<float> other;
  double due = 0.0;  // other-side samples produced but not yet delivered
  std::size_t max_delay = 0;
  std::uint64_t corrections = 0;
  std::uint64_t last_dropped = 0;
  std::uint64_t last_inserted = 0;
  bool was_refilling = true;  // the first fill is no correction
  for (std::uint64_t tick = 0; tick < ticks; ++tick) {
    due += kBlock * (1.0 + c.ppm * 1e-6);
    // Delivered every other tick, in uneven pieces.
    if (tick % 2 == 1) {
      const auto count = static_cast<std::size_t>(due);
      due -= static_cast<double>(count);
      other.assign(count / 4, 0.02f);
      mixer.add_prospect(other);
      other.assign(count - count / 4, 0.02f);
      mixer.add_prospect(other);
    }
    mixer.add_you(you);
    max_delay = std::max(max_delay, mixer.prospect_delay());
    if (mixer.dropped() != last_dropped) ++corrections;
    // A run of ticks with silence standing in (a refill after running dry) is one correction.
    const bool refilling = mixer.inserted() != last_inserted;
    if (refilling && !was_refilling && tick > 0) ++corrections;
    was_refilling = refilling;
    last_dropped = mixer.dropped();
    last_inserted = mixer.inserted();
  }
  EXPECT_LE(max_delay, kLimit + 3 * kBlock) << "briefly above the limit by at most one delivery";
  EXPECT_LE(mixer.prospect_delay(), kLimit);
  const double drift_samples = std::abs(c.ppm) * 1e-6 * static_cast<double>(ticks * kBlock);
  // Each correction moves the delay by at least half the gap between target and limit.
  EXPECT_LE(static_cast<double>(corrections), drift_samples / ((kLimit - kTarget) / 2.0) + 2) << c.name;
  if (c.ppm > 0) {
    EXPECT_GE(static_cast<double>(mixer.dropped()), drift_samples - kLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SideMixerDrift,
                         ::testing::Values(DriftCase{"Same", 0.0}, DriftCase{"OutputFaster", 1000.0},
                                           DriftCase{"OutputSlower", -1000.0}),
                         [](const auto& test) { return std::string(test.param.name); });

// A new output device starts from an empty buffer: nothing of the old one is mixed in.
TEST(SideMixer, ResetForgetsTheOldDevice) {
  SideMixer mixer(kTarget, kLimit);
  mixer.add_prospect(std::vector<float>(kTarget, 0.3f));
  mixer.reset_prospect();
  const MixedSides& out = mixer.add_you(std::vector<float>(kBlock, 0.0f));
  for (float sample : out.prospect) ASSERT_EQ(sample, 0.0f);
}

}  // namespace
}  // namespace zub::audio
