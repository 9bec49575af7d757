/*
 * Tests the save flow: save_file_dialog asks a SaveDialog for a path and remembers it in a
 * ChosenPath, and write_chosen_file writes contents only to that remembered path. FakeSaveDialog
 * returns whatever answer the test puts in next and keeps every request it was shown. Tests can
 * therefore steer the user's choice and also inspect the title, labels and filter passed to the
 * dialog. Requests go through a real BridgeDispatcher and the grant list, and files land in a
 * fresh temporary folder for each test. The required order is a dialog answer first, then one
 * write; a cancel or a second write finds no choice left.
 */
#include "shell/save_dialog.h"

#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <sstream>

#include "config/app_config.h"
#include "shell/bridge_dispatcher.h"
#include "test_support.h"

namespace zub::shell {
namespace {

using nlohmann::json;

// In next, a path with no error is a choice, no path with an error text is a dialog that could not
// open, and an empty answer is a cancel. The same answer repeats until the test changes it.
class FakeSaveDialog final : public SaveDialog {
 public:
  SaveDialogAnswer choose_save_path(const SaveDialogRequest& request) override {
    requests.push_back(request);
    return next;
  }
  SaveDialogAnswer next;
  std::vector<SaveDialogRequest> requests;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The two commands as the page reaches them: through the dispatcher and the real grants.
class SaveDialogTest : public ::testing::Test {
 protected:
  SaveDialogTest() { register_save_dialog(table_, dialog_, chosen_); }

  BridgeReply invoke(const std::string& command, const json& args = json::object()) {
    std::promise<BridgeReply> done;
    dispatcher_.dispatch(json{{"command", command}, {"args", args.dump()}}.dump(),
                         [&done](BridgeReply reply) { done.set_value(std::move(reply)); });
    return done.get_future().get();
  }

  std::string choose(const std::filesystem::path& path) {
    dialog_.next = {path.string(), std::nullopt};
    auto reply = invoke("save_file_dialog", {{"suggestedName", "call.md"}});
    EXPECT_TRUE(reply.ok) << reply.text;
    // This uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a helper that
    // returns a value; a failed reply then also fails the parse here.
    return json::parse(reply.text).get<std::string>();
  }

  testing::TempDir dir_;
  testing::RecordingEmitter events_;
  FakeSaveDialog dialog_;
  ChosenPath chosen_;
  CommandTable table_;
  StateRegistry state_;
  boost::asio::thread_pool pool_{2};
  BridgeDispatcher dispatcher_{table_, state_, events_, pool_.get_executor(), config::is_granted};
};

TEST_F(SaveDialogTest, WritesOnceToTheChosenPathOnly) {
  const auto target = dir_.path() / "Acme call.md";
  const std::string path = choose(target);
  EXPECT_EQ(path, target.string());

  const auto elsewhere = dir_.path() / "other.md";
  auto refused = invoke("write_chosen_file", {{"path", elsewhere.string()}, {"contents", "x"}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "Zub may only save to the file you just chose. Choose where to save it again.");
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  auto written = invoke("write_chosen_file", {{"path", path}, {"contents", "# Acme — ✅\n"}});
  ASSERT_TRUE(written.ok) << written.text;
  EXPECT_EQ(read_file(target), "# Acme — ✅\n");

  // One choice, one write: the page cannot keep writing there later.
  EXPECT_FALSE(invoke("write_chosen_file", {{"path", path}, {"contents", "again"}}).ok);
  EXPECT_EQ(read_file(target), "# Acme — ✅\n");
  // The folder holds exactly one entry, the written file, so the write left no temporary file
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no temporary file left";
}

TEST_F(SaveDialogTest, CancellingTakesBackAnEarlierChoice) {
  const std::string path = choose(dir_.path() / "a.md");
  // An empty answer is a cancel. The reply is null and the earlier choice is dropped, so the old
  // path can no longer be written.
  dialog_.next = {};
  auto cancelled = invoke("save_file_dialog", {{"suggestedName", "b.md"}});
  ASSERT_TRUE(cancelled.ok);
  EXPECT_EQ(json::parse(cancelled.text), nullptr);
  EXPECT_FALSE(invoke("write_chosen_file", {{"path", path}, {"contents", "x"}}).ok);
}

TEST_F(SaveDialogTest, RefusesWritesWithoutADialogOrWithBadArguments) {
  const auto path = (dir_.path() / "never.md").string();
  // The cases are: no dialog was ever shown, contents missing, and a path that is not a string.
  // Each one fails before anything reaches the disk.
  const json cases[] = {
      {{"path", path}, {"contents", "x"}},
      {{"path", path}},
      {{"path", 7}, {"contents", "x"}},
  };
  for (const auto& args : cases) EXPECT_FALSE(invoke("write_chosen_file", args).ok) << args.dump();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveDialogTest, ReportsAFolderThatCannotBeWritten) {
  // The dialog accepted a path in a folder that does not exist. The failure shows only when
  // writing, and its text tells the user what to do.
  const std::string path = choose(dir_.path() / "missing-folder" / "call.md");
  auto reply = invoke("write_chosen_file", {{"path", path}, {"contents", "x"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.text.find("Choose another folder"), std::string::npos) << reply.text;
}

TEST_F(SaveDialogTest, PassesOnADialogThatCannotOpen) {
  dialog_.next = {std::nullopt, "no display"};
  auto reply = invoke("save_file_dialog", {{"suggestedName", "call.md"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "Could not show the save dialog (no display). Try again.");
}

// A call's notes must not be readable by other users: new files are private under any umask,
// and a file being replaced keeps the mode its owner chose.
TEST_F(SaveDialogTest, KeepsExportsPrivate) {
  struct ModeCase {
    const char* name;
    mode_t umask;
    std::optional<mode_t> existing;  // the file being replaced, if any
    mode_t expected;
  };
  // Under umask 022 a plain create gives 0644, so getting 0600 for every new file shows that the
  // command sets the mode itself. A replaced 0644 file keeping 0644 under umask 077 shows that the
  // old mode is carried over rather than recomputed from the umask.
  const ModeCase cases[] = {
      {"new file, usual umask", 022, std::nullopt, 0600},
      {"new file, umask 077", 077, std::nullopt, 0600},
      {"new file, umask 000", 000, std::nullopt, 0600},
      {"replaced file 0640", 022, 0640, 0640},
      {"replaced file 0644", 077, 0644, 0644},
  };
  for (const auto& c : cases) {
    const auto target = dir_.path() / (std::string(c.name) + ".md");
    if (c.existing) {
      std::ofstream(target) << "old";
      ::chmod(target.c_str(), *c.existing);
    }
    // umask is process-wide, so it is restored right after the write; choose and the write both
    // run inside this window.
    const mode_t before = ::umask(c.umask);
    auto reply = invoke("write_chosen_file", {{"path", choose(target)}, {"contents", "# Call"}});
    ::umask(before);
    ASSERT_TRUE(reply.ok) << c.name << ": " << reply.text;
    struct stat written {};
    ASSERT_EQ(::stat(target.c_str(), &written), 0) << c.name;
    EXPECT_EQ(written.st_mode & 07777, c.expected) << c.name;
    EXPECT_EQ(read_file(target), "# Call") << c.name;
  }
}

// The saved file always ends in the kind's extension; adding it never replaces a file unasked.
TEST_F(SaveDialogTest, ForcesTheMarkdownExtension) {
  // Any name not already ending in .md gets .md appended, including one ending in .markdown or one
  // with .md in the middle.
  const std::pair<std::string, std::string> cases[] = {
      {"notes", "notes.md"},
      {"call.md", "call.md"},
      {"call.md.txt", "call.md.txt.md"},
      {"report.markdown", "report.markdown.md"},
  };
  for (const auto& [typed, saved] : cases) {
    dialog_.next = {(dir_.path() / typed).string(), std::nullopt};
    auto reply = invoke("save_file_dialog", {{"suggestedName", "call.md"}, {"filterName", "Markdown"}, {"pattern", "*.md"}});
    ASSERT_TRUE(reply.ok) << reply.text;
    EXPECT_EQ(json::parse(reply.text).get<std::string>(), (dir_.path() / saved).string()) << typed;
  }

  // taken.md already exists, so appending .md to taken would replace it without the user being
  // asked; the command refuses that name instead.
  std::ofstream(dir_.path() / "taken.md") << "keep me";
  dialog_.next = {(dir_.path() / "taken").string(), std::nullopt};
  auto reply = invoke("save_file_dialog", {{"suggestedName", "call.md"}, {"pattern", "*.md"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "A file named taken.md already exists there. Choose another name.");
  EXPECT_EQ(read_file(dir_.path() / "taken.md"), "keep me");
  EXPECT_FALSE(invoke("write_chosen_file", {{"path", (dir_.path() / "taken.md").string()}, {"contents", "x"}}).ok);
}

TEST(SaveDialogNames, SuggestsOnlyABareFileName) {
  // Directory parts with either kind of slash are dropped and control characters are removed.
  // Empty or dot-only results become untitled. Valid multi-byte text is kept and invalid byte
  // sequences are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"call.md", "call.md"},
      {"../../etc/passwd", "passwd"},
      {"C:\\temp\\x.md", "x.md"},
      {"a\nb\tc.md", "abc.md"},
      {"", "untitled"},
      {"..", "untitled"},
      {"dir/", "untitled"},
      {"r\xc3\xa9union \xf0\x9f\x8e\x89.md", "r\xc3\xa9union \xf0\x9f\x8e\x89.md"},
      // Not text: half of an emoji, an encoded surrogate, an over-long slash, a stray byte.
      {"cut\xf0\x9f\x8e.md", "cut.md"},
      {"half\xed\xa0\xbd.md", "half.md"},
      {"\xc0\xaf" "etc.md", "etc.md"},
      {"\xff", "untitled"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(safe_suggested_name(given), expected) << given;
}

// The dialog speaks the page's language; what the page gives is cleaned, and English stands in for nothing.
TEST_F(SaveDialogTest, ShowsThePagesWordsForTitleButtonsAndFilter) {
  struct WordsCase {
    json args;
    std::string title, accept, cancel, filter;
  };
  // The cases cover four things. The page's own words pass through unchanged. Nothing given falls
  // back to Save, _Save and _Cancel with an empty filter. Whitespace-only or non-string values
  // fall back to the defaults and newlines are stripped. A 150-character title is cut to 100.
  const WordsCase cases[] = {
      {{{"title", "Guardar"}, {"acceptLabel", "_Guardar"}, {"cancelLabel", "_Cancelar"}, {"filterName", "Markdown"}},
       "Guardar", "_Guardar", "_Cancelar", "Markdown"},
      {json::object(), "Save", "_Save", "_Cancel", ""},
      {{{"title", "\n\t"}, {"acceptLabel", 7}, {"filterName", "Mark\ndown"}}, "Save", "_Save", "_Cancel", "Markdown"},
      {{{"title", std::string(150, 'x')}}, std::string(100, 'x'), "_Save", "_Cancel", ""},
  };
  for (const auto& words : cases) {
    dialog_.next = {};
    json args = words.args;
    args["suggestedName"] = "call.md";
    ASSERT_TRUE(invoke("save_file_dialog", args).ok) << words.args;
    const SaveDialogRequest& shown = dialog_.requests.back();
    EXPECT_EQ(shown.title, words.title) << words.args;
    EXPECT_EQ(shown.accept_label, words.accept) << words.args;
    EXPECT_EQ(shown.cancel_label, words.cancel) << words.args;
    EXPECT_EQ(shown.filter_name, words.filter) << words.args;
  }
}

TEST(SaveDialogNames, AreGrantedToThePage) {
  EXPECT_TRUE(config::is_granted("save_file_dialog"));
  EXPECT_TRUE(config::is_granted("write_chosen_file"));
}

}  // namespace
}  // namespace zub::shell
