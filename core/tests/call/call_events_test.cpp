#include "call/call_events.h"
#include "shell/command.h"

#include <gtest/gtest.h>

#include <limits>

namespace zub::call {
namespace {

// Results and events carry their keys in the documented order, non-finite numbers as null.
TEST(CallEventsJson, ShapesAndKeyOrder) {
  TranscriptSegment segment{"s_r1", "hello", "spk_0", false, 0.9, 0.0, 1.2, std::nullopt, {{0.0, 1.2}}};
  EXPECT_EQ(transcript_event(segment).dump(),
            R"({"type":"transcript","segment":{"id":"s_r1","text":"hello","speaker":"spk_0","is_final":false,)"
            R"("confidence":0.9,"start_time":0.0,"end_time":1.2}})");
  // The side follows the times, only while both sides are heard; the word times stay inside.
  segment.side = Side::Prospect;
  EXPECT_EQ(segment_json(segment).dump(),
            R"({"id":"s_r1","text":"hello","speaker":"spk_0","is_final":false,"confidence":0.9,"start_time":0.0,)"
            R"("end_time":1.2,"side":"prospect"})");
  EXPECT_EQ(sides_event(0.5, std::nullopt).dump(), R"({"type":"sides","you":0.5,"prospect":null})");
  EXPECT_EQ(sides_event(0.25, 0.75).dump(), R"({"type":"sides","you":0.25,"prospect":0.75})");
  EXPECT_EQ(other_side_event("on", "Speakers").dump(), R"({"type":"other_side","state":"on","device":"Speakers"})");
  EXPECT_EQ(other_side_event("unavailable", std::nullopt).dump(),
            R"({"type":"other_side","state":"unavailable","device":null})");
  EXPECT_EQ(simple_event("paused").dump(), R"({"type":"paused"})");
  EXPECT_EQ(error_event("boom").dump(), R"({"type":"error","message":"boom"})");
  EXPECT_EQ(call_session_json("id1", "2026-01-01T00:00:00+00:00", 48000, 2).dump(),
            R"({"id":"id1","started_at":"2026-01-01T00:00:00+00:00","sample_rate":48000,"channels":2})");
  EXPECT_EQ(call_result_json("id1", 50.0, 3).dump(), R"({"session_id":"id1","duration_secs":50.0,"transcript_segments":3})");
  EXPECT_EQ(audio_device_json("Mic", "Mic", true).dump(), R"({"id":"Mic","name":"Mic","is_default":true})");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(call_result_json("id1", nan, 0)["duration_secs"], nullptr);
  TranscriptSegment odd{"i", "t", "spk_0", true, nan, std::numeric_limits<double>::infinity(), 0.0, std::nullopt, {}};
  const auto json = transcript_event(odd)["segment"];
  EXPECT_EQ(json["confidence"], nullptr);
  EXPECT_EQ(json["start_time"], nullptr);
}

// A result handed to the shell keeps its values and the order its keys were written in.
TEST(CallEventsJson, ShellKeepsValuesAndKeyOrder) {
  const auto outcome = shell::CommandOutcome::ok(call_result_json("id1", 12.5, 7));
  EXPECT_EQ(outcome.value().dump(), R"({"session_id":"id1","duration_secs":12.5,"transcript_segments":7})");
}

}  // namespace
}  // namespace zub::call
