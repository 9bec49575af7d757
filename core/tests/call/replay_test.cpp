#include "call/replay.h"

#include <gtest/gtest.h>

namespace zub::call {
namespace {

audio::PcmBytes quarter_second(std::uint8_t mark) { return audio::PcmBytes(8000, mark); }

// The buffer keeps what no final has covered yet, and never more than its limit.
TEST(ReplayBuffer, KeepsTheUnconfirmedAudioWithinItsBound) {
  struct Case {
    const char* name;
    int chunks;           // quarter-second chunks added
    double final_until;   // a final result's end (stream seconds); < 0: none
    double limit;
    std::vector<std::uint8_t> kept;  // marks of the chunks left, oldest first
    double start;
  };
  const std::vector<Case> cases = {
      {"no final: everything", 4, -1, 30, {0, 1, 2, 3}, 0.0},
      {"a final ends inside a chunk: that chunk stays", 4, 0.6, 30, {2, 3}, 0.5},
      {"a final on a chunk boundary", 4, 0.5, 30, {2, 3}, 0.5},
      {"a final past everything", 4, 5.0, 30, {}, 1.0},
      {"over the limit: the oldest go", 6, -1, 1.0, {2, 3, 4, 5}, 0.5},
  };
  for (const auto& c : cases) {
    ReplayBuffer buffer(c.limit);
    for (int i = 0; i < c.chunks; ++i) buffer.add(quarter_second(static_cast<std::uint8_t>(i)));
    if (c.final_until >= 0) buffer.final_until(c.final_until);
    EXPECT_DOUBLE_EQ(buffer.start_secs(), c.start) << c.name;
    std::vector<std::uint8_t> marks;
    for (const auto& chunk : buffer.take()) marks.push_back(chunk.front());
    EXPECT_EQ(marks, c.kept) << c.name;
    EXPECT_DOUBLE_EQ(buffer.kept_secs(), 0.0) << c.name;
  }
}

// Where a replaying stream's times fall in the call, and which results only repeat a final.
TEST(StreamTimeline, MapsReplayedTimesAndDropsRepeats) {
  const StreamTimeline plain{.offset_secs = 30, .replay_secs = 0, .replay_from_secs = 0, .final_until_secs = -1};
  EXPECT_DOUBLE_EQ(plain.to_call(1.5), 31.5);
  EXPECT_DOUBLE_EQ(plain.to_page(1.5), 1.5) << "no replay: the page reads the stream's own times";
  EXPECT_FALSE(plain.repeats_final(0.1));

  const StreamTimeline replaying{.offset_secs = 30, .replay_secs = 2, .replay_from_secs = 10, .final_until_secs = 10.5};
  struct Case {
    double stream_secs;
    double call_secs;
    bool repeats;
  };
  for (const Case& c : {Case{0.25, 10.25, true}, Case{0.5, 10.5, true}, Case{0.75, 10.75, false},
                        Case{2.0, 30.0, false}, Case{3.5, 31.5, false}, Case{0.0, 10.0, false}}) {
    EXPECT_DOUBLE_EQ(replaying.to_call(c.stream_secs), c.call_secs) << c.stream_secs;
    EXPECT_EQ(replaying.repeats_final(c.stream_secs), c.repeats) << c.stream_secs << " (an end of 0 is unknown, kept)";
  }
}

}  // namespace
}  // namespace zub::call
