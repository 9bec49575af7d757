#pragma once
// The call journal: a per-call file of self-contained JSON lines, so that what a call
// said survives a crash, a quit or a failed save until the server has confirmed it.
//
//   JournalStore store(default_journal_root());
//   auto journal = store.open_call(account, key, {.session_id = id, ...}, on_failure);
//   journal->segment(final_segment);      // one line, written at once
//   journal->marker("pause", now); journal->sync();
//   ...
//   auto read = store.read(account, key);  // what a recovery shows
//   store.mark_saved(account, key);        // only after the server confirmed the save
//
// Layout: <root>/<sha-256 of the account>/<key>.jsonl; folders 0700, files 0600, so no
// account text ever becomes a path and no other user can read a call.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "call/transcript.h"

namespace zub::call {

using nlohmann::ordered_json;

// Where the bytes of one journal go; the real one appends to a file, tests inject failures.
class JournalSink {
 public:
  virtual ~JournalSink() = default;
  // Appends all of `bytes`; false (with `error` set) when they could not be written.
  virtual bool append(std::string_view bytes, std::string& error) = 0;
  virtual bool sync(std::string& error) = 0;
};

// Opens the sink of a journal file for appending, creating it with mode 0600.
using JournalSinkFactory =
    std::function<std::unique_ptr<JournalSink>(const std::filesystem::path& path, std::string& error)>;
std::unique_ptr<JournalSink> open_file_sink(const std::filesystem::path& path, std::string& error);

// `<XDG_DATA_HOME or ~/.local/share>/zub/journals`.
std::filesystem::path default_journal_root();

bool valid_journal_key(std::string_view key);
std::string account_folder_name(std::string_view account);

struct StreamHeader {
  std::string session_id;
  std::string started_at;
  double offset_secs = 0;  // where this stream begins in the call
  std::string language;
};

// The journal of one call's stream, shared by the streaming task and the pause/resume
// commands. Lines are written as they happen; partial results are held and written at
// the end. After the first failed write it writes nothing more and reports once.
class CallJournal {
 public:
  using FailureHandler = std::function<void(const std::string& message)>;
  CallJournal(std::unique_ptr<JournalSink> sink, std::string kind, FailureHandler on_failure);

  void header(const StreamHeader& header, const std::string& at);
  // A final segment is written at once; a partial only replaces the held partial of its id.
  void segment(const std::string& session_id, const TranscriptSegment& segment);
  // pause, resume, error (with message), stop.
  void marker(const std::string& type, const std::string& at, const std::optional<std::string>& message = std::nullopt);
  // Writes the held partials (those whose id never got a final): at stop or error.
  void write_partials();
  void sync();
  bool failed() const;

  // Counters for measurement.
  std::uint64_t bytes_written() const;
  std::uint64_t syncs() const;

 private:
  void write_line(const ordered_json& line);  // caller holds mutex_
  void fail(const std::string& error);        // caller holds mutex_

  mutable std::mutex mutex_;  // guards everything below; taken alone
  std::unique_ptr<JournalSink> sink_;
  std::string kind_;
  FailureHandler on_failure_;
  bool failed_ = false;
  std::map<std::string, std::pair<std::string, TranscriptSegment>> partials_;  // id -> (session id, latest)
  std::uint64_t bytes_ = 0;
  std::uint64_t syncs_ = 0;
};

// A journal as listed for recovery.
struct JournalSummary {
  std::string key;
  std::string kind;
  std::string created_at;
  std::string updated_at;
  std::uint64_t segment_count = 0;
  std::optional<std::string> title;
};

// Journal errors are texts the user can act on.
template <typename T>
using JournalResult = std::variant<T, std::string>;

class JournalStore {
 public:
  explicit JournalStore(std::filesystem::path root, JournalSinkFactory open_sink = open_file_sink,
                        std::chrono::hours keep_for = std::chrono::hours(24 * 30));

  // Opens (creating) the journal of `key` for appending a call's stream.
  JournalResult<std::shared_ptr<CallJournal>> open_call(const std::string& account, const std::string& key,
                                                        CallJournal::FailureHandler on_failure);
  // Appends a note line (what the page owns); the last note wins on reading.
  JournalResult<std::monostate> append_note(const std::string& account, const std::string& key,
                                            const std::string& kind, const ordered_json& note);
  // Newest first; drops journals older than the keep time, skips unreadable ones.
  JournalResult<std::vector<JournalSummary>> list(const std::string& account);
  JournalResult<ordered_json> read(const std::string& account, const std::string& key);
  JournalResult<std::monostate> mark_saved(const std::string& account, const std::string& key);

  const std::filesystem::path& root() const { return root_; }

 private:
  JournalResult<std::filesystem::path> path_of(const std::string& account, const std::string& key, bool create);

  std::filesystem::path root_;
  JournalSinkFactory open_sink_;
  std::chrono::hours keep_for_;
};

ordered_json journal_summary_json(const JournalSummary& summary);

}  // namespace zub::call
