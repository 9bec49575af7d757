#include "shell/save_dialog.h"

#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "config/app_config.h"
#include "shell/bridge_dispatcher.h"
#include "test_support.h"

namespace zub::shell {
namespace {

using nlohmann::json;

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
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no temporary file left";
}

TEST_F(SaveDialogTest, CancellingTakesBackAnEarlierChoice) {
  const std::string path = choose(dir_.path() / "a.md");
  dialog_.next = {};
  auto cancelled = invoke("save_file_dialog", {{"suggestedName", "b.md"}});
  ASSERT_TRUE(cancelled.ok);
  EXPECT_EQ(json::parse(cancelled.text), nullptr);
  EXPECT_FALSE(invoke("write_chosen_file", {{"path", path}, {"contents", "x"}}).ok);
}

TEST_F(SaveDialogTest, RefusesWritesWithoutADialogOrWithBadArguments) {
  const auto path = (dir_.path() / "never.md").string();
  const json cases[] = {
      {{"path", path}, {"contents", "x"}},
      {{"path", path}},
      {{"path", 7}, {"contents", "x"}},
  };
  for (const auto& args : cases) EXPECT_FALSE(invoke("write_chosen_file", args).ok) << args.dump();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveDialogTest, ReportsAFolderThatCannotBeWritten) {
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

TEST(SaveDialogNames, SuggestsOnlyABareFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"call.md", "call.md"},
      {"../../etc/passwd", "passwd"},
      {"C:\\temp\\x.md", "x.md"},
      {"a\nb\tc.md", "abc.md"},
      {"", "untitled"},
      {"..", "untitled"},
      {"dir/", "untitled"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(safe_suggested_name(given), expected) << given;
}

TEST(SaveDialogNames, AreGrantedToThePage) {
  EXPECT_TRUE(config::is_granted("save_file_dialog"));
  EXPECT_TRUE(config::is_granted("write_chosen_file"));
}

}  // namespace
}  // namespace zub::shell
