/*
 * Parses the speech service's transcript JSON into the Aws* structs, then turns each usable result
 * into a TranscriptSegment. Parsing is all-or-nothing: the readers fill one result, alternative or
 * item at a time, and any shape error drops the whole event. TranscriptProcessor keeps its
 * final_result_ids_ across calls to process, so a final result is counted once per processor in
 * the shared segment counter.
 */
#include "call/transcript.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

namespace zub::call {
namespace {

using nlohmann::json;

// Each reader answers false when the value has the wrong shape; the whole event is then dropped.

bool read_optional_string(const json& object, const char* key, std::optional<std::string>& out) {
  // A missing or null key leaves `out` unchanged and still succeeds; only a present value of
  // another type fails.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool read_optional_number(const json& object, const char* key, std::optional<double>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_number()) return false;
  out = it->get<double>();
  return true;
}

bool read_item(const json& value, AwsItem& item) {
  return value.is_object() && read_optional_string(value, "Content", item.content) &&
         read_optional_string(value, "Speaker", item.speaker) && read_optional_string(value, "Type", item.type) &&
         read_optional_number(value, "StartTime", item.start_time) &&
         read_optional_number(value, "EndTime", item.end_time) &&
         read_optional_number(value, "Confidence", item.confidence);
}

bool read_alternative(const json& value, AwsAlternative& alternative) {
  if (!value.is_object()) return false;
  auto transcript = value.find("Transcript");
  if (transcript == value.end() || !transcript->is_string()) return false;
  alternative.transcript = transcript->get<std::string>();
  auto items = value.find("Items");
  // Absent or null Items leave `items` unset; an empty array gives a present but empty list.
  if (items == value.end() || items->is_null()) return true;
  if (!items->is_array()) return false;
  std::vector<AwsItem> list(items->size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!read_item((*items)[i], list[i])) return false;
  }
  alternative.items = std::move(list);
  return true;
}

bool read_result(const json& value, AwsResult& result) {
  if (!value.is_object()) return false;
  if (!read_optional_string(value, "ResultId", result.result_id) ||
      !read_optional_number(value, "StartTime", result.start_time) ||
      !read_optional_number(value, "EndTime", result.end_time)) {
    return false;
  }
  auto partial = value.find("IsPartial");
  // IsPartial and Alternatives are the only required keys of a result; ResultId and the times may
  // be missing.
  if (partial == value.end() || !partial->is_boolean()) return false;
  result.is_partial = partial->get<bool>();
  auto alternatives = value.find("Alternatives");
  if (alternatives == value.end() || !alternatives->is_array()) return false;
  result.alternatives.resize(alternatives->size());
  for (std::size_t i = 0; i < result.alternatives.size(); ++i) {
    if (!read_alternative((*alternatives)[i], result.alternatives[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<AwsTranscriptEvent> parse_transcript_event(std::string_view json_text) {
  // With exceptions off, malformed text yields a discarded value instead of throwing, so bad input
  // becomes nullopt.
  const json document = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  AwsTranscriptEvent event;
  auto transcript = document.find("Transcript");
  // No Transcript key is an exception message: an event with `results` unset, which process turns
  // into no segments rather than a parse failure.
  if (transcript == document.end() || transcript->is_null()) return event;
  if (!transcript->is_object()) return std::nullopt;
  auto results = transcript->find("Results");
  if (results == transcript->end() || !results->is_array()) return std::nullopt;
  std::vector<AwsResult> list(results->size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!read_result((*results)[i], list[i])) return std::nullopt;
  }
  event.results = std::move(list);
  return event;
}

std::vector<TranscriptSegment> TranscriptProcessor::process(const AwsTranscriptEvent& event) {
  std::vector<TranscriptSegment> segments;
  if (!event.results) return segments;
  for (const AwsResult& result : *event.results) {
    // Only the first alternative is used, and a result whose first transcript is empty yields no
    // segment.
    if (result.alternatives.empty() || result.alternatives.front().transcript.empty()) continue;
    const AwsAlternative& best = result.alternatives.front();
    // Without a ResultId a fresh UUID stands in, so such a result gets a new segment id on every
    // event, and each final one is counted.
    const std::string rid = result.result_id ? *result.result_id : new_uuid_v4();

    TranscriptSegment segment;
    segment.id = session_id_ + "_" + rid;
    segment.text = best.transcript;
    segment.speaker = "spk_0";
    // The speaker comes from the first item only; it stays "spk_0" when there are no items or the
    // first has no speaker.
    if (best.items && !best.items->empty() && best.items->front().speaker) {
      segment.speaker = *best.items->front().speaker;
    }
    double confidence_sum = 0.0;
    int confidence_count = 0;
    if (best.items) {
      for (const AwsItem& item : *best.items) {
        if (item.confidence) {
          confidence_sum += *item.confidence;
          ++confidence_count;
        }
      }
    }
    // Mean of the items that carry a confidence, e.g. 0.8 and 1.0 give 0.9; 0.9 also when none do.
    segment.confidence = confidence_count > 0 ? confidence_sum / confidence_count : 0.9;
    segment.start_time = result.start_time.value_or(0.0);
    segment.end_time = result.end_time.value_or(0.0);
    segment.is_final = !result.is_partial;
    if (best.items) {
      for (const AwsItem& item : *best.items) {
        // Punctuation carries no voice.
        if (item.type && *item.type == "punctuation") continue;
        if (item.start_time && item.end_time) segment.spoken.push_back({*item.start_time, *item.end_time});
      }
    }
    // With no word times at all, the whole result span stands in, so `spoken` is never empty.
    if (segment.spoken.empty()) segment.spoken.push_back({segment.start_time, segment.end_time});

    // insert().second is true only the first time this rid is seen, so a final result sent again
    // with the same id is counted once; the counter is shared, hence the lock.
    if (segment.is_final && final_result_ids_.insert(rid).second) {
      std::lock_guard lock(segment_count_->mutex);
      ++segment_count_->value;
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

std::string new_uuid_v4() {
  // One generator per thread, so calls from different threads need no locking.
  thread_local boost::uuids::random_generator generator;
  return boost::uuids::to_string(generator());
}

}  // namespace zub::call
