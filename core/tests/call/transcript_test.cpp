/*
 * Tests for turning transcript-event JSON into segments. parse_transcript_event either rejects a
 * payload whole or returns an event whose results may be absent. TranscriptProcessor is built with
 * a segment-id prefix and a shared locked counter. It turns each result into at most one segment
 * and bumps the counter once per final result id. The fixture's process helper chains the two, and
 * counted reads the counter under its mutex so totals can be checked after each step.
 */
#include "call/transcript.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace zub::call {
namespace {

// Payloads of the wrong shape are dropped whole; missing "Transcript" yields nothing.
TEST(ParseTranscriptEvent, RequiresTheDocumentedShape) {
  // Each case gives one payload, whether it should parse, and how many results the parsed event
  // holds; an absent results field counts as zero.
  struct Case {
    std::string name;
    std::string json;
    bool parses;
    std::size_t results;
  };
  const std::vector<Case> cases = {
      {"a full event", R"({"Transcript":{"Results":[{"ResultId":"r","IsPartial":true,"Alternatives":[{"Transcript":"hi"}]}]}})", true, 1},
      {"no Transcript (a service exception)", R"({"Message":"Your request timed out"})", true, 0},
      {"Transcript null", R"({"Transcript":null})", true, 0},
      {"unknown keys are ignored", R"({"Transcript":{"Results":[],"Extra":1},"Other":[1]})", true, 0},
      {"optional keys may be null", R"({"Transcript":{"Results":[{"ResultId":null,"StartTime":null,"IsPartial":false,"Alternatives":[{"Transcript":"a","Items":null}]}]}})", true, 1},
      {"Results missing", R"({"Transcript":{}})", false, 0},
      {"IsPartial missing", R"({"Transcript":{"Results":[{"Alternatives":[]}]}})", false, 0},
      {"IsPartial as a string", R"({"Transcript":{"Results":[{"IsPartial":"no","Alternatives":[]}]}})", false, 0},
      {"Alternatives not an array", R"({"Transcript":{"Results":[{"IsPartial":true,"Alternatives":{}}]}})", false, 0},
      {"alternative without Transcript", R"({"Transcript":{"Results":[{"IsPartial":true,"Alternatives":[{}]}]}})", false, 0},
      {"Speaker as a number", R"({"Transcript":{"Results":[{"IsPartial":true,"Alternatives":[{"Transcript":"a","Items":[{"Speaker":1}]}]}]}})", false, 0},
      {"Confidence as a string", R"({"Transcript":{"Results":[{"IsPartial":true,"Alternatives":[{"Transcript":"a","Items":[{"Confidence":"high"}]}]}]}})", false, 0},
      {"StartTime as a string", R"({"Transcript":{"Results":[{"StartTime":"0","IsPartial":true,"Alternatives":[]}]}})", false, 0},
      {"not JSON", "Transcript: hello", false, 0},
      {"a JSON array", "[1,2]", false, 0},
      {"truncated JSON", R"({"Transcript":{"Results":[)", false, 0},
  };
  for (const auto& c : cases) {
    auto event = parse_transcript_event(c.json);
    // ASSERT ends the test at the first wrong outcome, so a parse that unexpectedly fails never
    // reaches the results check.
    ASSERT_EQ(event.has_value(), c.parses) << c.name;
    if (event) {
      EXPECT_EQ(event->results ? event->results->size() : 0u, c.results) << c.name;
    }
  }
}

class TranscriptProcessorTest : public ::testing::Test {
 protected:
  // Fails the test when the JSON does not parse, but still returns an empty list so the caller's
  // own checks can run.
  std::vector<TranscriptSegment> process(const std::string& json) {
    auto event = parse_transcript_event(json);
    EXPECT_TRUE(event.has_value()) << json;
    return event ? processor.process(*event) : std::vector<TranscriptSegment>{};
  }
  std::uint64_t counted() {
    std::lock_guard lock(count->mutex);
    return count->value;
  }

  // Shared with the processor, which adds to it; the test only reads it through counted.
  std::shared_ptr<Locked<std::uint64_t>> count = std::make_shared<Locked<std::uint64_t>>();
  // The prefix "sess" starts every segment id, as in "sess_c" for ResultId "c".
  TranscriptProcessor processor{"sess", count};
};

// Wraps one result in a full event, splicing the given fields in before its Alternatives; for
// fields "IsPartial":true and alternatives [] it gives
// {"Transcript":{"Results":[{"IsPartial":true,"Alternatives":[]}]}}.
std::string result(const std::string& fields, const std::string& alternatives) {
  return R"({"Transcript":{"Results":[{)" + fields + R"(,"Alternatives":)" + alternatives + "}]}}";
}

// Speaker and confidence come from the first alternative's items.
TEST_F(TranscriptProcessorTest, SpeakerAndConfidenceFromItems) {
  struct Case {
    std::string name;
    std::string items;
    std::string speaker;
    double confidence;
  };
  // Without a speaker on the first item the segment falls back to spk_0, and without any
  // confidence it falls back to 0.9. The expected values match the mean of the confidences
  // present, with items lacking one left out: 0.8 and 1.0 give 0.9, and 0.5 and 0.7 give 0.6.
  const std::vector<Case> cases = {
      {"no items", "null", "spk_0", 0.9},
      {"empty items", "[]", "spk_0", 0.9},
      {"items without speakers or confidences", R"([{"Content":"a"},{"Content":"b"}])", "spk_0", 0.9},
      {"0.8, 1.0 and one without", R"([{"Confidence":0.8},{"Confidence":1.0},{"Content":"x"}])", "spk_0", 0.9},
      {"only the first item's speaker counts", R"([{"Content":"a"},{"Speaker":"spk_1"}])", "spk_0", 0.9},
      {"first item's speaker", R"([{"Speaker":"spk_1","Confidence":0.5},{"Speaker":"spk_0","Confidence":0.7}])", "spk_1", 0.6},
  };
  for (const auto& c : cases) {
    auto segments = process(result(R"("ResultId":"r1","IsPartial":true)",
                                   R"([{"Transcript":"hello there","Items":)" + c.items + "}]"));
    ASSERT_EQ(segments.size(), 1u) << c.name;
    EXPECT_EQ(segments[0].speaker, c.speaker) << c.name;
    // DOUBLE_EQ allows for the rounding that an average of doubles can leave.
    EXPECT_DOUBLE_EQ(segments[0].confidence, c.confidence) << c.name;
  }
}

// Only the first alternative is used; empty ones and results without alternatives are skipped.
TEST_F(TranscriptProcessorTest, UsesTheFirstNonEmptyAlternativeOnly) {
  // An empty first alternative drops the result, even though the second one has text.
  EXPECT_TRUE(process(result(R"("ResultId":"a","IsPartial":false)", R"([{"Transcript":""},{"Transcript":"x"}])")).empty());
  EXPECT_TRUE(process(result(R"("ResultId":"b","IsPartial":false)", "[]")).empty());
  EXPECT_EQ(counted(), 0u) << "skipped results are not counted";
  auto segments = process(result(R"("ResultId":"c","IsPartial":true,"StartTime":1.5,"EndTime":2.25)",
                                 R"([{"Transcript":"first"},{"Transcript":"second"}])"));
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].text, "first");
  // The id is the prefix, an underscore and the ResultId; IsPartial true makes the segment not
  // final.
  EXPECT_EQ(segments[0].id, "sess_c");
  EXPECT_FALSE(segments[0].is_final);
  EXPECT_EQ(segments[0].start_time, 1.5);
  EXPECT_EQ(segments[0].end_time, 2.25);
}

// Partials are emitted every time; a result id is counted once however often its final arrives.
TEST_F(TranscriptProcessorTest, CountsEachFinalResultOnce) {
  const std::string alt = R"([{"Transcript":"we can sign today"}])";
  EXPECT_EQ(process(result(R"("ResultId":"r1","IsPartial":true)", alt)).size(), 1u);
  EXPECT_EQ(process(result(R"("ResultId":"r1","IsPartial":true)", alt)).size(), 1u);
  EXPECT_EQ(counted(), 0u);
  auto final_segments = process(result(R"("ResultId":"r1","IsPartial":false)", alt));
  ASSERT_EQ(final_segments.size(), 1u);
  EXPECT_TRUE(final_segments[0].is_final);
  EXPECT_EQ(final_segments[0].start_time, 0.0) << "absent times are 0";
  // A repeated final is still emitted, but the counter already holds r1 and stays at 1.
  EXPECT_EQ(process(result(R"("ResultId":"r1","IsPartial":false)", alt)).size(), 1u) << "emitted again";
  EXPECT_EQ(counted(), 1u) << "but counted once";
  process(result(R"("ResultId":"r2","IsPartial":false)", alt));
  EXPECT_EQ(counted(), 2u);
}

// Without ResultId every version gets a fresh UUID, so each final one counts.
TEST_F(TranscriptProcessorTest, ResultsWithoutIdGetFreshIds) {
  const std::string alt = R"([{"Transcript":"hello"}])";
  auto a = process(result(R"("IsPartial":false)", alt));
  auto b = process(result(R"("IsPartial":false)", alt));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(a[0].id, b[0].id);
  // Matches a version-4 UUID after the prefix: the third group starts with 4 and the fourth with
  // 8, 9, a or b.
  const std::regex uuid_id("sess_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(a[0].id, uuid_id)) << a[0].id;
  // Both finals are counted, since their generated ids differ.
  EXPECT_EQ(counted(), 2u);
}

// Several results in one event are handled in order.
TEST_F(TranscriptProcessorTest, HandlesEveryResultOfAnEvent) {
  auto segments = process(R"({"Transcript":{"Results":[
      {"ResultId":"a","IsPartial":false,"Alternatives":[{"Transcript":"one"}]},
      {"ResultId":"b","IsPartial":true,"Alternatives":[{"Transcript":"two"}]}]}})");
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].text, "one");
  EXPECT_EQ(segments[1].text, "two");
  // Only "one" is final, so one of the two segments is counted.
  EXPECT_EQ(counted(), 1u);
}

}  // namespace
}  // namespace zub::call
