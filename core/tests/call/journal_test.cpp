// The call journal on a temporary folder: what is written, what reading makes of damaged
// files, the folder layout and modes, and a disk that fails mid-call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "call/journal.h"
#include "call/journal_reader.h"
#include "log_capture.h"

namespace zub::call {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::LogCapture;

// Names a per-test folder under the system temp directory from the process id and a random number,
// so concurrent runs get separate journal roots. The folder itself is not created here.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("zub-journal-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  }
  // Removes the folder recursively. The error_code overload keeps a failed removal from throwing
  // out of the destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Builds a segment with speaker spk_0 and confidence 0.9. Start and end are stream-relative
// seconds, and the stream's offset is added to them when the journal is read.
TranscriptSegment segment(const std::string& id, const std::string& text, bool is_final, double start, double end) {
  return TranscriptSegment{id, text, "spk_0", is_final, 0.9, start, end, std::nullopt, {}};
}

// Returns only the permission bits. The result of stat is not checked, so a missing path reads as
// 0 from the zeroed struct.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// A sink that fails every write after the first `good` ones, as a full disk does.
class FailingSink final : public JournalSink {
 public:
  explicit FailingSink(int good) : good_(good) {}
  // The counter drops on every call, failures included. With good = 2 the first two appends
  // succeed, and each later one fails and fills the error text.
  bool append(std::string_view, std::string& error) override {
    if (good_-- > 0) return true;
    error = "No space left on device";
    return false;
  }
  bool sync(std::string&) override { return true; }

 private:
  int good_;
};

// Reading journals as written, and as a crash or a stranger leaves them.
TEST(JournalReading, WrittenAndDamagedFiles) {
  // Each header starts one stream. A segment's call-relative time is its start plus the
  // offset_secs of the header with the same session_id.
  const std::string header_a =
      R"({"type":"header","kind":"call","at":"2026-03-01T09:00:00+00:00","session_id":"a","started_at":"2026-03-01T09:00:00+00:00","offset_secs":0.0,"language":"en-US"})";
  const std::string header_b =
      R"({"type":"header","kind":"call","at":"2026-03-01T09:05:00+00:00","session_id":"b","started_at":"2026-03-01T09:05:00+00:00","offset_secs":300.0,"language":"en-US"})";
  const std::string final_a =
      R"({"type":"segment","session_id":"a","segment":{"id":"a_1","text":"hello","speaker":"spk_0","is_final":true,"confidence":0.9,"start_time":1.0,"end_time":2.0}})";
  const std::string final_b =
      R"({"type":"segment","session_id":"b","segment":{"id":"b_1","text":"again","speaker":"spk_0","is_final":true,"confidence":0.9,"start_time":1.5,"end_time":3.0}})";
  const std::string partial_b =
      R"({"type":"partial","session_id":"b","segment":{"id":"b_2","text":"and the","speaker":"spk_0","is_final":false,"confidence":0.9,"start_time":4.0,"end_time":5.0}})";
  const std::string pause = R"({"type":"marker","marker":"pause","at":"2026-03-01T09:01:00+00:00"})";
  const std::string error = R"({"type":"marker","marker":"error","at":"2026-03-01T09:04:00+00:00","message":"closed"})";
  const std::string note1 = R"({"type":"note","kind":"call","at":"x","note":{"title":"First"}})";
  const std::string note2 = R"({"type":"note","kind":"call","at":"y","note":{"title":"Second","goals":[1]}})";

  // Here streams counts the headers read, note is null when no note line exists, and skipped
  // counts the lines that are not JSON.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, double>> segments;  // id, call-relative start
    std::vector<std::string> markers;
    std::size_t streams;
    ordered_json note;
    std::uint64_t skipped;
  };
  // Worked offsets: b_1 starts at 1.5 in stream b, whose offset is 300, giving 301.5; b_2 at 4.0
  // gives 304.0. A line without its closing newline is not read, even a complete final, and it is
  // not counted as skipped. A partial that comes before a final in the file is still listed after
  // it.
  const std::vector<Case> cases = {
      {"two streams with offsets", header_a + "\n" + final_a + "\n" + header_b + "\n" + final_b + "\n",
       {{"a_1", 1.0}, {"b_1", 301.5}}, {}, 2, nullptr, 0},
      {"torn last line is ignored", header_a + "\n" + final_a + "\n" + final_b.substr(0, 40), {{"a_1", 1.0}}, {}, 1, nullptr, 0},
      {"a final that was cut whole is ignored too", header_a + "\n" + final_a, {}, {}, 1, nullptr, 0},
      {"not-JSON line skipped", header_a + "\nnot json at all\n" + final_a + "\n", {{"a_1", 1.0}}, {}, 1, nullptr, 1},
      {"pause and error markers", header_a + "\n" + pause + "\n" + error + "\n", {}, {"pause", "error"}, 1, nullptr, 0},
      {"partial at stop kept after the finals", header_b + "\n" + partial_b + "\n" + final_b + "\n",
       {{"b_1", 301.5}, {"b_2", 304.0}}, {}, 1, nullptr, 0},
      {"the last note wins", note1 + "\n" + note2 + "\n", {}, {}, 0, ordered_json::parse(R"({"title":"Second","goals":[1]})"), 0},
      {"empty file", "", {}, {}, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    const JournalContents contents = read_journal_text(c.text);
    std::vector<std::pair<std::string, double>> got;
    // For segments, only the id and the shifted start are compared.
    for (const auto& s : contents.segments) got.emplace_back(s["id"].get<std::string>(), s["start_time"].get<double>());
    EXPECT_EQ(got, c.segments) << c.name;
    std::vector<std::string> markers;
    for (const auto& m : contents.markers) markers.push_back(m["type"]);
    EXPECT_EQ(markers, c.markers) << c.name;
    EXPECT_EQ(contents.streams.size(), c.streams) << c.name;
    EXPECT_EQ(contents.note, c.note) << c.name;
    EXPECT_EQ(contents.skipped_lines, c.skipped) << c.name;
  }
}

// A partial that later became final is read once, as the final.
TEST(JournalReading, AFinalReplacesItsPartial) {
  TempFolder temp;
  JournalStore store(temp.path());
  auto opened = store.open_call("user-1", "call-1", nullptr);
  // std::get throws if open_call returned anything but a journal, which fails the test.
  auto journal = std::get<std::shared_ptr<CallJournal>>(opened);
  // Offset 10.0 shifts every segment of stream s by ten seconds when read.
  journal->header({"s", "2026-03-01T09:00:00+00:00", 10.0, "en-US"}, "2026-03-01T09:00:00+00:00");
  journal->segment("s", segment("s_1", "hel", false, 0.5, 1.0));
  // This has the same id s_1 as the partial above. The read returns it once, as this final, ending
  // at 1.5 + 10 = 11.5.
  journal->segment("s", segment("s_1", "hello there", true, 0.5, 1.5));
  journal->segment("s", segment("s_2", "and th", false, 2.0, 2.5));
  // Writes the pending partial s_2 so that the read below finds it.
  journal->write_partials();
  journal->marker("stop", "2026-03-01T09:01:00+00:00");
  journal->sync();
  auto read = std::get<ordered_json>(store.read("user-1", "call-1"));
  ASSERT_EQ(read["segments"].size(), 2u);
  EXPECT_EQ(read["segments"][0]["text"], "hello there");
  EXPECT_EQ(read["segments"][0]["is_final"], true);
  EXPECT_DOUBLE_EQ(read["segments"][0]["end_time"].get<double>(), 11.5);
  EXPECT_EQ(read["segments"][1]["text"], "and th");
  EXPECT_EQ(read["segments"][1]["is_final"], false);
  EXPECT_EQ(read["markers"].back()["type"], "stop");
  EXPECT_EQ(read["streams"][0]["offset_secs"], 10.0);
  // The header, segment, partial and marker writes add no counted sync, so the one counted is the
  // explicit call above.
  EXPECT_EQ(journal->syncs(), 1u);
}

// Files are private to the user, in one folder per account named by a hash of the account.
TEST(JournalStore, OneFolderPerAccountWithPrivateModes) {
  TempFolder temp;
  JournalStore store(temp.path());
  // append_note creates the root and account folders as needed. The same key k1 under two accounts
  // lands in two separate folders.
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.append_note("alice@example.com", "k1", "call", {{"title", "A"}})));
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.append_note("bob", "k1", "practice", {{"title", "B"}})));
  const fs::path alice = temp.path() / account_folder_name("alice@example.com");
  EXPECT_EQ(account_folder_name("alice@example.com").size(), 64u);
  EXPECT_TRUE(fs::exists(alice / "k1.jsonl"));
  // The root and account folders are 0700 and the journal file is 0600, so only the owner can
  // access them.
  EXPECT_EQ(mode_of(temp.path()), 0700u);
  EXPECT_EQ(mode_of(alice), 0700u);
  EXPECT_EQ(mode_of(alice / "k1.jsonl"), 0600u);
  auto alices = std::get<std::vector<JournalSummary>>(store.list("alice@example.com"));
  auto bobs = std::get<std::vector<JournalSummary>>(store.list("bob"));
  ASSERT_EQ(alices.size(), 1u);
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_EQ(alices[0].title, "A");
  EXPECT_EQ(bobs[0].kind, "practice");
  // An account with no folder lists as empty rather than as an error, yet reading a key under it
  // returns an error string.
  EXPECT_TRUE(std::get<std::vector<JournalSummary>>(store.list("carol")).empty());
  EXPECT_TRUE(std::holds_alternative<std::string>(store.read("carol", "k1"))) << "another account's journal is not found";
}

// Keys that could leave the folder, and a missing account, are refused with a clear error.
TEST(JournalStore, RefusesBadKeys) {
  TempFolder temp;
  JournalStore store(temp.path());
  // Each key breaks one rule: it is empty, has a path separator or a dot, has a space, or is 129
  // characters, one past the limit.
  for (const std::string& key :
       std::vector<std::string>{"", "../escape", "a/b", "with space", "dot.dot", std::string(129, 'a')}) {
    auto result = store.append_note("user", key, "call", ordered_json::object());
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << key;
    EXPECT_EQ(std::get<std::string>(result), "Invalid journal key: use 1 to 128 letters, digits, '-' or '_'.");
  }
  // 128 characters is the longest key accepted. An empty account is refused even with a valid key.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(store.append_note("user", std::string(128, 'a'), "call", {})));
  EXPECT_TRUE(std::holds_alternative<std::string>(store.append_note("", "key", "call", {})));
  EXPECT_TRUE(valid_journal_key("Abc_09-z"));
}

// The list is newest first, counts finals, drops journals past the keep time with a log
// line, and deletes a journal only when it is marked saved.
TEST(JournalStore, ListsDropsOldAndMarksSaved) {
  LogCapture logs;
  TempFolder temp;
  JournalStore store(temp.path());
  // Each journal gets a header and two finals. Its shared_ptr is released at the end of each
  // iteration.
  for (const char* key : {"old", "older-note", "new"}) {
    auto journal = std::get<std::shared_ptr<CallJournal>>(store.open_call("u", key, nullptr));
    journal->header({"s", "t", 0, "en-US"}, "2026-03-01T09:00:00+00:00");
    journal->segment("s", segment("s_1", "one", true, 0, 1));
    journal->segment("s", segment("s_2", "two", true, 1, 2));
  }
  const fs::path folder = temp.path() / account_folder_name("u");
  const auto now = fs::file_time_type::clock::now();
  // 31 days back is past the keep time, so list deletes this file and logs it. Two hours back is
  // within the keep time.
  fs::last_write_time(folder / "old.jsonl", now - std::chrono::hours(24 * 31));
  fs::last_write_time(folder / "older-note.jsonl", now - std::chrono::hours(2));
  // new, written just now, comes before older-note, which is dated two hours back.
  auto list = std::get<std::vector<JournalSummary>>(store.list("u"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].key, "new");
  EXPECT_EQ(list[1].key, "older-note");
  // segment_count counts the two finals. With no note line, the title is null.
  EXPECT_EQ(list[0].segment_count, 2u);
  EXPECT_EQ(list[0].title, std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "old.jsonl"));
  EXPECT_TRUE(logs.contains("Dropped old call journal: old"));

  // Marking a journal saved removes its file, which leaves only older-note in the list.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(store.mark_saved("u", "new")));
  EXPECT_FALSE(fs::exists(folder / "new.jsonl"));
  EXPECT_EQ(std::get<std::vector<JournalSummary>>(store.list("u")).size(), 1u);
}

// A write that fails (a full disk) is reported once; later lines are not attempted.
TEST(CallJournal, AFailedWriteIsReportedOnce) {
  // With good = 0 the header write fails. With good = 2 the header and the first segment go
  // through, and the second segment fails.
  for (const int good : {0, 2}) {
    std::vector<std::string> reports;
    // The callback collects each failure message the journal reports.
    CallJournal journal(std::make_unique<FailingSink>(good), "call",
                        [&](const std::string& message) { reports.push_back(message); });
    journal.header({"s", "t", 0, "en-US"}, "t");
    for (int i = 0; i < 5; ++i) journal.segment("s", segment("s_" + std::to_string(i), "x", true, i, i + 1));
    journal.marker("stop", "t");
    journal.sync();
    // Further segments, a marker and a sync after the failure still give a single report.
    ASSERT_EQ(reports.size(), 1u) << good;
    EXPECT_NE(reports[0].find("No space left on device"), std::string::npos);
    EXPECT_TRUE(journal.failed());
  }
}

}  // namespace
}  // namespace zub::call
