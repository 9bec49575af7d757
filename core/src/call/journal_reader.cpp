/*
 * Parses a journal's text line by line into JournalContents for recovery and renders that as
 * journal_read's JSON. Header lines record each session's offset, which later segment and partial
 * lines of that session add to their times. Finals and partials are kept apart by id, where the
 * latest line wins but the first-seen order stays. At the end the finals come first, then the
 * partials whose id never got a final. Lines that are not JSON or have an unknown shape are
 * counted and logged once.
 */
#include "call/journal_reader.h"

#include <map>
#include <vector>

#include "call/call_log.h"

namespace zub::call {
namespace {

using nlohmann::ordered_json;

// A header without a numeric offset_secs is treated as starting at call time 0.
double number_or_zero(const ordered_json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Moves a segment's stream times into the call's time.
ordered_json call_relative(ordered_json segment, double offset) {
  // Only numeric times move, e.g. start_time 1.5 with offset 60 becomes 61.5.
  for (const char* key : {"start_time", "end_time"}) {
    if (auto it = segment.find(key); it != segment.end() && it->is_number()) *it = it->get<double>() + offset;
  }
  return segment;
}

}  // namespace

JournalContents read_journal_text(std::string_view text) {
  JournalContents contents;
  std::map<std::string, double> offsets;  // session id -> offset_secs
  std::vector<std::string> final_order;
  std::map<std::string, ordered_json> finals;    // id -> latest final
  std::vector<std::string> partial_order;
  std::map<std::string, ordered_json> partials;  // id -> latest partial
  std::size_t start = 0;
  while (start < text.size()) {
    // Text after the last newline is never read, e.g. "a\nb" yields only line a.
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;  // torn last line
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    if (raw.empty()) continue;
    // Parsing without exceptions turns bad JSON into a discarded value, counted as skipped.
    ordered_json line = ordered_json::parse(raw, nullptr, false);
    if (line.is_discarded() || !line.is_object() || !line.contains("type") || !line["type"].is_string()) {
      ++contents.skipped_lines;
      continue;
    }
    const std::string type = line["type"];
    // created_at comes from the first valid line that carries a string "at"; kind, in contrast, is
    // taken from the last line that has one.
    if (contents.created_at.empty() && line.contains("at") && line["at"].is_string()) contents.created_at = line["at"];
    if (line.contains("kind") && line["kind"].is_string()) contents.kind = line["kind"];
    if (type == "header") {
      // A repeated header for a session replaces its offset for later lines but still adds a
      // second stream entry.
      const std::string session = line.value("session_id", "");
      offsets[session] = number_or_zero(line, "offset_secs");
      ordered_json stream;
      stream["session_id"] = session;
      stream["started_at"] = line.value("started_at", "");
      stream["offset_secs"] = offsets[session];
      stream["language"] = line.value("language", "");
      contents.streams.push_back(std::move(stream));
    } else if (type == "segment" || type == "partial") {
      if (!line.contains("segment") || !line["segment"].is_object() || !line["segment"].contains("id") ||
          !line["segment"]["id"].is_string()) {
        ++contents.skipped_lines;
        continue;
      }
      const std::string session = line.value("session_id", "");
      // Offsets come only from headers read earlier, so a segment before its header, or of an
      // unknown session, keeps its times unshifted.
      const auto offset = offsets.find(session);
      ordered_json segment = call_relative(line["segment"], offset == offsets.end() ? 0.0 : offset->second);
      const std::string id = segment["id"];
      auto& order = type == "segment" ? final_order : partial_order;
      auto& latest = type == "segment" ? finals : partials;
      // A rewrite replaces the content but keeps the first position: lines A, B, A' give A', B.
      if (!latest.contains(id)) order.push_back(id);
      latest[id] = std::move(segment);
    } else if (type == "marker") {
      ordered_json marker;
      marker["type"] = line.value("marker", "");
      marker["at"] = line.value("at", "");
      if (line.contains("message") && line["message"].is_string()) marker["message"] = line["message"];
      contents.markers.push_back(std::move(marker));
    } else if (type == "note") {
      // A note line without "note" sets null, clearing any earlier note.
      contents.note = line.contains("note") ? line["note"] : ordered_json(nullptr);
    } else {
      ++contents.skipped_lines;
    }
  }
  for (const std::string& id : final_order) contents.segments.push_back(finals[id]);
  for (const std::string& id : partial_order) {
    if (!finals.contains(id)) contents.segments.push_back(partials[id]);
  }
  // Counts distinct final ids, not final lines.
  contents.final_count = final_order.size();
  if (contents.skipped_lines > 0) call_log().warn("Skipped {} unreadable line(s) of a call journal", contents.skipped_lines);
  return contents;
}

// created_at, final_count and skipped_lines are left out of this answer.
ordered_json journal_json(const std::string& key, const JournalContents& contents) {
  ordered_json json;
  json["key"] = key;
  json["kind"] = contents.kind;
  json["streams"] = contents.streams;
  json["segments"] = contents.segments;
  json["markers"] = contents.markers;
  json["note"] = contents.note;
  return json;
}

}  // namespace zub::call
