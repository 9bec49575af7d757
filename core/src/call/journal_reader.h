#pragma once
// Reading a call journal's lines back: what a recovery shows. Pure, so every damaged
// shape (a torn last line, a line that is not JSON) is tested on plain text.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace zub::call {

struct JournalContents {
  std::string kind = "call";
  std::string created_at;  // the first line's time
  nlohmann::ordered_json streams = nlohmann::ordered_json::array();
  // Finals with call-relative times, then the last partial of each id that never got a final.
  nlohmann::ordered_json segments = nlohmann::ordered_json::array();
  nlohmann::ordered_json markers = nlohmann::ordered_json::array();
  nlohmann::ordered_json note = nullptr;  // the last note wins
  std::uint64_t final_count = 0;
  std::uint64_t skipped_lines = 0;  // not JSON, or not a journal line
};

// A last line without its newline was cut by a crash mid-write and is ignored.
JournalContents read_journal_text(std::string_view text);

// The journal_read answer: { key, kind, streams, segments, markers, note }.
nlohmann::ordered_json journal_json(const std::string& key, const JournalContents& contents);

}  // namespace zub::call
