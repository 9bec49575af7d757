#pragma once
// Transcript events from the speech service and the segments the UI receives.
//
//   auto event = parse_transcript_event(payload_text);      // nothing if the shape is wrong
//   for (auto& segment : processor.process(*event)) emit(transcript_event(segment));

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "call/call_state.h"
#include "call/side_assignment.h"

namespace zub::call {

struct AwsItem {
  std::optional<std::string> content;
  std::optional<std::string> speaker;
  std::optional<std::string> type;
  std::optional<double> start_time;
  std::optional<double> end_time;
  std::optional<double> confidence;
};

struct AwsAlternative {
  std::string transcript;
  std::optional<std::vector<AwsItem>> items;
};

struct AwsResult {
  std::optional<std::string> result_id;
  std::optional<double> start_time;
  std::optional<double> end_time;
  bool is_partial = false;
  std::vector<AwsAlternative> alternatives;
};

struct AwsTranscriptEvent {
  // Absent in the service's exception messages; such events yield no segments.
  std::optional<std::vector<AwsResult>> results;
};

// Reads a transcript event; nothing when the text is not JSON of the expected shape
// (a required key missing, or any known key of the wrong type).
std::optional<AwsTranscriptEvent> parse_transcript_event(std::string_view json_text);

struct TranscriptSegment {
  std::string id;
  std::string text;
  std::string speaker;
  bool is_final = false;
  double confidence = 0.9;
  double start_time = 0.0;
  double end_time = 0.0;
  // Which side said it; set only while both sides of the call are captured.
  std::optional<Side> side;
  // When its words were said, in stream time (the result's start and end when it has no
  // word times): what the side is told from. Not sent to the UI.
  std::vector<TimeSpan> spoken;
};

// Turns the results of one connection into segments and counts each final result once.
class TranscriptProcessor {
 public:
  TranscriptProcessor(std::string session_id, std::shared_ptr<Locked<std::uint64_t>> segment_count)
      : session_id_(std::move(session_id)), segment_count_(std::move(segment_count)) {}

  std::vector<TranscriptSegment> process(const AwsTranscriptEvent& event);

 private:
  std::string session_id_;
  std::shared_ptr<Locked<std::uint64_t>> segment_count_;
  std::unordered_set<std::string> final_result_ids_;
};

std::string new_uuid_v4();

}  // namespace zub::call
