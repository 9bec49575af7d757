/*
 * Builds the JSON objects the engine sends to the UI, each by assigning keys one by one into an
 * ordered_json so they serialise in that order. Doubles that may be NaN or infinite pass through
 * finite_or_null and become null. transcript_event nests segment_json as its `segment` object, so
 * both paths give a segment the same shape.
 */
#include "call/call_events.h"

#include <cmath>

namespace zub::call {
namespace {

// For example 0.5 stays 0.5, while NaN or an infinity becomes null.
ordered_json finite_or_null(double value) { return std::isfinite(value) ? ordered_json(value) : ordered_json(nullptr); }

}  // namespace

ordered_json simple_event(const char* type) { return ordered_json{{"type", type}}; }

ordered_json error_event(const std::string& message) {
  ordered_json event;
  event["type"] = "error";
  event["message"] = message;
  return event;
}

ordered_json transcript_event(const TranscriptSegment& segment) {
  ordered_json event;
  event["type"] = "transcript";
  event["segment"] = segment_json(segment);
  return event;
}

ordered_json sides_event(double you, std::optional<double> prospect) {
  ordered_json event;
  event["type"] = "sides";
  event["you"] = finite_or_null(you);
  // An absent prospect and a non-finite one both give null, so the payload alone cannot tell them
  // apart.
  event["prospect"] = prospect ? finite_or_null(*prospect) : ordered_json(nullptr);
  return event;
}

ordered_json other_side_event(const char* state, const std::optional<std::string>& device) {
  ordered_json event;
  event["type"] = "other_side";
  event["state"] = state;
  // An empty optional gives null, as when the output's name could not be read.
  event["device"] = device ? ordered_json(*device) : ordered_json(nullptr);
  return event;
}

ordered_json segment_json(const TranscriptSegment& segment) {
  ordered_json body;
  body["id"] = segment.id;
  body["text"] = segment.text;
  body["speaker"] = segment.speaker;
  body["is_final"] = segment.is_final;
  body["confidence"] = finite_or_null(segment.confidence);
  body["start_time"] = finite_or_null(segment.start_time);
  body["end_time"] = finite_or_null(segment.end_time);
  // Only while both sides are heard; the journal keeps it as emitted.
  if (segment.side) body["side"] = side_id(*segment.side);
  return body;
}

ordered_json call_session_json(const std::string& id, const std::string& started_at, std::uint32_t sample_rate,
                               std::uint16_t channels) {
  ordered_json session;
  session["id"] = id;
  session["started_at"] = started_at;
  session["sample_rate"] = sample_rate;
  session["channels"] = channels;
  return session;
}

ordered_json call_result_json(const std::string& session_id, double duration_secs, std::uint64_t segments) {
  ordered_json result;
  result["session_id"] = session_id;
  // stop_call passes elapsed minus paused milliseconds over 1000, e.g. 65000 − 5000 ms gives 60.0.
  result["duration_secs"] = finite_or_null(duration_secs);
  result["transcript_segments"] = segments;
  return result;
}

ordered_json audio_device_json(const std::string& id, const std::string& name, bool is_default) {
  ordered_json device;
  device["id"] = id;
  device["name"] = name;
  device["is_default"] = is_default;
  return device;
}

}  // namespace zub::call
