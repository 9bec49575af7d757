/*
 * Keeps an append-only JSON-lines journal of each call on local disk, with a store that finds,
 * lists, reads and deletes them. JournalStore maps an account and key to root/<SHA-256 of
 * account>/<key>.jsonl, making private folders on the way. It hands out a CallJournal over a sink
 * from its factory. CallJournal writes header, segment, marker and partial lines under its mutex.
 * The first failed write or sync marks it failed and reports once through its handler, and later
 * lines are dropped. Listing reads each file back through read_journal_text and deletes files
 * older than the keep period.
 */
#include "call/journal.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "call/call_events.h"
#include "call/call_log.h"
#include "call/journal_reader.h"
#include "call/rfc3339.h"

namespace zub::call {
namespace fs = std::filesystem;

namespace {

// Owns the descriptor and closes it on destruction; copying is deleted so it is closed once.
class FileSink final : public JournalSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  ~FileSink() override { ::close(fd_); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Loops because write may take fewer bytes than asked. EINTR is retried, and a write of zero
  // bytes is reported with the ENOSPC text, since errno is not set then.
  bool append(std::string_view bytes, std::string& error) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = std::strerror(n < 0 ? errno : ENOSPC);
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // fsync pushes the appended lines to the disk, so they survive a crash of the machine, not only
  // of the app.
  bool sync(std::string& error) override {
    if (::fsync(fd_) == 0) return true;
    error = std::strerror(errno);
    return false;
  }

 private:
  int fd_;
};

// Creates `dir` and its parents; the journal's own folders get mode 0700 whatever the umask.
bool make_private_dir(const fs::path& dir, std::string& error) {
  // The permissions step replaces the mode of an existing folder too, narrowing it to 0700. Only
  // the folder named is changed, not parents that create_directories made.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

std::string now_text() { return format_rfc3339(std::chrono::system_clock::now()); }

std::string write_failure_message(const std::string& error) {
  return "The call could not be written to its safety copy on this computer (" + error +
         "). The call goes on; free some disk space so it is kept if the app stops.";
}

}  // namespace

std::unique_ptr<JournalSink> open_file_sink(const fs::path& path, std::string& error) {
  // O_APPEND puts each write at the end of the file. The 0600 mode applies only when the file is
  // created, so the fchmod below also covers files that already exist.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  ::fchmod(fd, 0600);  // a file made under a looser umask, or by an older build
  return std::make_unique<FileSink>(fd);
}

fs::path default_journal_root() {
  // XDG_DATA_HOME counts only when it is an absolute path; otherwise HOME is used, or /tmp when
  // HOME is unset or empty.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "zub" / "journals";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "zub" / "journals";
}

// Only ASCII letters, digits, '_' and '-', 1 to 128 of them. A key holds no '/' or '.', so key +
// ".jsonl" always names a file directly inside the account folder.
bool valid_journal_key(std::string_view key) {
  if (key.empty() || key.size() > 128) return false;
  for (const char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The folder name is the SHA-256 of the account text as 64 lowercase hex digits, the same for the
// same account, so the account text itself never appears in the path.
std::string account_folder_name(std::string_view account) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(account.data()), account.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0xF]);
  }
  return hex;
}

// ---- CallJournal ----

CallJournal::CallJournal(std::unique_ptr<JournalSink> sink, std::string kind, FailureHandler on_failure)
    : sink_(std::move(sink)), kind_(std::move(kind)), on_failure_(std::move(on_failure)) {}

// The line is built before the lock is taken; only the write is serialised.
void CallJournal::header(const StreamHeader& header, const std::string& at) {
  ordered_json line;
  line["type"] = "header";
  line["kind"] = kind_;
  line["at"] = at;
  line["session_id"] = header.session_id;
  line["started_at"] = header.started_at;
  line["offset_secs"] = header.offset_secs;
  line["language"] = header.language;
  std::lock_guard lock(mutex_);
  write_line(line);
}

void CallJournal::segment(const std::string& session_id, const TranscriptSegment& segment) {
  std::lock_guard lock(mutex_);
  // A non-final segment only replaces the held partial with that id in memory and writes nothing.
  // A final one drops its held partial and is written.
  if (!segment.is_final) {
    partials_[segment.id] = {session_id, segment};
    return;
  }
  partials_.erase(segment.id);
  ordered_json line;
  line["type"] = "segment";
  line["session_id"] = session_id;
  line["segment"] = segment_json(segment);
  write_line(line);
}

void CallJournal::marker(const std::string& type, const std::string& at, const std::optional<std::string>& message) {
  ordered_json line;
  line["type"] = "marker";
  line["marker"] = type;
  line["at"] = at;
  if (message) line["message"] = *message;
  std::lock_guard lock(mutex_);
  write_line(line);
}

// Writes each held partial as a "partial" line and forgets them all, so a second call writes
// nothing unless new partials arrived.
void CallJournal::write_partials() {
  std::lock_guard lock(mutex_);
  for (const auto& [id, held] : partials_) {
    ordered_json line;
    line["type"] = "partial";
    line["session_id"] = held.first;
    line["segment"] = segment_json(held.second);
    write_line(line);
  }
  partials_.clear();
}

// Once the journal has failed, sync does nothing; syncs_ counts only successful syncs.
void CallJournal::sync() {
  std::lock_guard lock(mutex_);
  if (failed_) return;
  std::string error;
  if (!sink_->sync(error)) {
    fail(error);
    return;
  }
  ++syncs_;
}

bool CallJournal::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::uint64_t CallJournal::bytes_written() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::uint64_t CallJournal::syncs() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

void CallJournal::write_line(const ordered_json& line) {
  // Called with mutex_ held. Once a write has failed, each later line is skipped, and bytes_
  // counts only appended lines. The replace handler turns invalid UTF-8 in strings into U+FFFD
  // instead of letting dump throw.
  if (failed_) return;
  // One write per line: a crash tears at most the last line, which reading ignores.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (!sink_->append(text, error)) {
    fail(error);
    return;
  }
  bytes_ += text.size();
}

// Reached only while failed_ is false, so the handler runs at most once per journal. It runs with
// the journal's mutex held and must not call back into this journal.
void CallJournal::fail(const std::string& error) {
  failed_ = true;
  call_log().error("Failed to write the call journal: {}", error);
  if (on_failure_) on_failure_(write_failure_message(error));
}

// ---- JournalStore ----

JournalStore::JournalStore(fs::path root, JournalSinkFactory open_sink, std::chrono::hours keep_for)
    : root_(std::move(root)), open_sink_(std::move(open_sink)), keep_for_(keep_for) {}

// Errors come back as the text the user sees. With create false nothing is made on disk, so
// reading or deleting an unknown journal leaves no empty folder.
JournalResult<fs::path> JournalStore::path_of(const std::string& account, const std::string& key, bool create) {
  if (account.empty()) return std::string("The journal needs the signed-in account; sign in and try again.");
  if (!valid_journal_key(key)) {
    return std::string("Invalid journal key: use 1 to 128 letters, digits, '-' or '_'.");
  }
  const fs::path folder = root_ / account_folder_name(account);
  if (create) {
    std::string error;
    if (!make_private_dir(root_, error) || !make_private_dir(folder, error)) {
      return "Could not create the journal folder " + folder.string() + ": " + error;
    }
  }
  return folder / (key + ".jsonl");
}

// Makes the folders, opens the sink and names the kind "call"; the handler is kept for the first
// write failure.
JournalResult<std::shared_ptr<CallJournal>> JournalStore::open_call(const std::string& account, const std::string& key,
                                                                    CallJournal::FailureHandler on_failure) {
  auto path = path_of(account, key, true);
  if (auto* error = std::get_if<std::string>(&path)) return *error;
  std::string error;
  auto sink = open_sink_(std::get<fs::path>(path), error);
  if (!sink) return "Could not open the call journal: " + error;
  return std::make_shared<CallJournal>(std::move(sink), "call", std::move(on_failure));
}

// Opens its own sink for a single note line stamped with the current time, and drops the sink on
// return without a sync. A failed append returns the same text as a failing call journal.
JournalResult<std::monostate> JournalStore::append_note(const std::string& account, const std::string& key,
                                                        const std::string& kind, const ordered_json& note) {
  auto path = path_of(account, key, true);
  if (auto* error = std::get_if<std::string>(&path)) return *error;
  std::string error;
  auto sink = open_sink_(std::get<fs::path>(path), error);
  if (!sink) return "Could not open the call journal: " + error;
  ordered_json line;
  line["type"] = "note";
  line["kind"] = kind;
  line["at"] = now_text();
  line["note"] = note;
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!sink->append(text, error)) return write_failure_message(error);
  return std::monostate{};
}

JournalResult<std::vector<JournalSummary>> JournalStore::list(const std::string& account) {
  if (account.empty()) return std::string("The journal needs the signed-in account; sign in and try again.");
  const fs::path folder = root_ / account_folder_name(account);
  std::vector<std::pair<fs::file_time_type, JournalSummary>> found;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A folder that cannot be opened, such as one for an account with no journal yet, gives an empty
  // list, not an error.
  if (ec) return std::vector<JournalSummary>{};  // no journal yet
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& entry : it) {
    const fs::path& path = entry.path();
    // Anything but a .jsonl file with a valid key is left alone.
    if (path.extension() != ".jsonl" || !valid_journal_key(path.stem().string())) continue;
    const std::string key = path.stem().string();
    const auto modified = fs::last_write_time(path, ec);
    if (ec) {
      call_log().warn("Skipped an unreadable call journal: {} ({})", key, ec.message());
      continue;
    }
    // Age is judged by last write time, so listing is also what deletes old journals. Example:
    // with a keep period of 72 hours, a file last written 73 hours ago is removed and left out.
    if (now - modified > keep_for_) {
      fs::remove(path, ec);
      call_log().info("Dropped old call journal: {}", key);
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      call_log().warn("Skipped an unreadable call journal: {}", key);
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    const JournalContents contents = read_journal_text(text.str());
    JournalSummary summary;
    summary.key = key;
    summary.kind = contents.kind;
    summary.created_at = contents.created_at;
    // file_clock is converted to system_clock and cast to its duration before formatting.
    summary.updated_at = format_rfc3339(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(modified)));
    // A journal that gave no creation time takes its last write time.
    if (summary.created_at.empty()) summary.created_at = summary.updated_at;
    summary.segment_count = contents.final_count;
    if (contents.note.is_object()) {
      if (auto title = contents.note.find("title"); title != contents.note.end() && title->is_string()) {
        summary.title = title->get<std::string>();
      }
    }
    found.emplace_back(modified, std::move(summary));
  }
  // Newest first; the stable sort keeps directory order among equal times.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<JournalSummary> list;
  for (auto& [time, summary] : found) list.push_back(std::move(summary));
  return list;
}

JournalResult<ordered_json> JournalStore::read(const std::string& account, const std::string& key) {
  auto path = path_of(account, key, false);
  if (auto* error = std::get_if<std::string>(&path)) return *error;
  std::ifstream in(std::get<fs::path>(path), std::ios::binary);
  // A missing or unreadable file gives the same message.
  if (!in) return "No unsaved call journal " + key + " for this account.";
  std::stringstream text;
  text << in.rdbuf();
  return journal_json(key, read_journal_text(text.str()));
}

JournalResult<std::monostate> JournalStore::mark_saved(const std::string& account, const std::string& key) {
  auto path = path_of(account, key, false);
  if (auto* error = std::get_if<std::string>(&path)) return *error;
  std::error_code ec;
  // fs::remove of a file that is already gone reports no error, so marking a journal saved twice
  // succeeds.
  fs::remove(std::get<fs::path>(path), ec);
  if (ec) return "Could not delete the saved call's journal: " + ec.message();
  return std::monostate{};
}

ordered_json journal_summary_json(const JournalSummary& summary) {
  ordered_json json;
  json["key"] = summary.key;
  json["kind"] = summary.kind;
  json["created_at"] = summary.created_at;
  json["updated_at"] = summary.updated_at;
  json["segment_count"] = summary.segment_count;
  // A missing title is sent as JSON null, so the key is always present.
  json["title"] = summary.title ? ordered_json(*summary.title) : ordered_json(nullptr);
  return json;
}

}  // namespace zub::call
