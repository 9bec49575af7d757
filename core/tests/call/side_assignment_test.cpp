#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "call/side_assignment.h"

namespace zub::call {
namespace {

constexpr float kSpeech = 1e-2f;  // -20 dBFS
constexpr float kEcho = 6e-4f;    // what is left of the other side in the microphone after echo cancellation
constexpr float kQuiet = 1e-8f;

SideLevels both(float you, float prospect) { return SideLevels{you, prospect}; }
SideLevels mic_only(float you) { return SideLevels{you, std::nullopt}; }

struct SideCase {
  const char* name;
  std::vector<std::optional<SideLevels>> chunks;  // a quarter second each, from stream time 0
  std::vector<TimeSpan> spoken;
  std::optional<Side> expected;
};

class SideOfTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideOfTest, TellsTheSideFromTheEnergyUnderTheWords) {
  const SideCase& c = GetParam();
  SideEnergyRing ring;
  for (const auto& levels : c.chunks) ring.add(0.25, levels);
  EXPECT_EQ(ring.side_of(c.spoken), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideOfTest,
    ::testing::Values(
        SideCase{"YouAlone", {both(kSpeech, kQuiet), both(kSpeech, kQuiet)}, {{0.0, 0.5}}, Side::You},
        SideCase{"ProspectOverItsEcho", {both(kEcho, kSpeech), both(kEcho, kSpeech)}, {{0.1, 0.4}}, Side::Prospect},
        // The words fall in the prospect's chunks only; the loud chunk of yours before them does not count.
        SideCase{"OnlyTheChunksUnderTheWords",
                 {both(kSpeech * 10, kQuiet), both(kQuiet, kSpeech), both(kQuiet, kSpeech)},
                 {{0.30, 0.45}, {0.55, 0.70}},
                 Side::Prospect},
        // A word straddling two chunks is weighed by how much of it lies in each.
        SideCase{"OverlapIsWeighedByTime",
                 {both(kSpeech, kQuiet), both(kQuiet, kSpeech)},
                 {{0.05, 0.30}},
                 Side::You},
        SideCase{"OverlapIsWeighedByTimeTheOtherWay",
                 {both(kSpeech, kQuiet), both(kQuiet, kSpeech)},
                 {{0.20, 0.50}},
                 Side::Prospect},
        // Both talking at once: the louder side said it.
        SideCase{"CrosstalkGoesToTheLouderSide", {both(kSpeech, kSpeech * 4)}, {{0.0, 0.25}}, Side::Prospect},
        SideCase{"SilenceOnBothSides", {both(kQuiet, kQuiet), both(kQuiet, kQuiet)}, {{0.0, 0.5}}, std::nullopt},
        SideCase{"OtherSideNotCaptured", {mic_only(kSpeech), mic_only(kSpeech)}, {{0.0, 0.5}}, std::nullopt},
        SideCase{"LevelsUnknown", {std::nullopt, std::nullopt}, {{0.0, 0.5}}, std::nullopt},
        // The other side was lost mid-result: the chunks that still know both sides decide.
        SideCase{"OtherSideLostMidResult", {both(kQuiet, kSpeech), mic_only(kSpeech)}, {{0.0, 0.5}}, Side::Prospect},
        SideCase{"WordsAfterTheLastChunk", {both(kSpeech, kQuiet)}, {{1.0, 1.5}}, std::nullopt},
        SideCase{"NoWords", {both(kSpeech, kQuiet)}, {}, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// The ring keeps a bounded stretch of the stream; results within it are still told.
TEST(SideEnergyRing, ForgetsChunksOlderThanItsLimit) {
  SideEnergyRing ring(10.0);
  for (int i = 0; i < 4 * 3600; ++i) ring.add(0.25, both(i % 2 ? kQuiet : kSpeech, i % 2 ? kSpeech : kQuiet));
  const double end = ring.end_secs();
  EXPECT_DOUBLE_EQ(end, 3600.0);
  const TimeSpan early{1.0, 1.2};
  EXPECT_EQ(ring.side_of(std::span(&early, 1)), std::nullopt) << "an hour ago is gone";
  const TimeSpan recent_you{end - 0.5, end - 0.3};  // chunk index even: you
  EXPECT_EQ(ring.side_of(std::span(&recent_you, 1)), Side::You);
  EXPECT_LE(ring.levels_from(0.0).size(), 45u);
}

// What a dropped stream hands on lines up with the audio kept from `from_secs`.
TEST(SideEnergyRing, LevelsFromAStreamTime) {
  SideEnergyRing ring;
  for (float you : {0.1f, 0.2f, 0.3f, 0.4f}) ring.add(0.25, both(you, 0.0f));
  auto levels = ring.levels_from(0.5);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_FLOAT_EQ(levels[0]->you, 0.3f);
  EXPECT_FLOAT_EQ(levels[1]->you, 0.4f);
}

}  // namespace
}  // namespace zub::call
