/*
 * Exercises the app-info, link-opening, deep-link and sign-in-token commands by sending JSON
 * requests through a real BridgeDispatcher, which checks each command name against
 * config::is_granted and runs it on a two-thread pool. PluginsTest registers all of these commands
 * into one CommandTable against fakes and a token file in a fresh temporary folder, so each test
 * starts with no token and no opened links. FakePlatform records what the commands ask of the
 * platform and returns a failure text the test can preset. The last test builds its own dispatcher
 * with a separate blocking executor, so that a stalled command does not occupy the call pool.
 */
#include "shell/plugins.h"

#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "shell/bridge_dispatcher.h"
#include "test_support.h"

namespace zub::shell {
namespace {

using nlohmann::json;

// Records each platform request instead of carrying it out; open_in_browser returns open_failure,
// so nullopt means the open worked and a string is the error the command hands back to the page.
class FakePlatform final : public PlatformServices {
 public:
  std::optional<std::string> open_in_browser(const std::string& url) override {
    std::lock_guard lock(mutex);
    opened.push_back(url);
    return open_failure;
  }
  void restart() override { restarts++; }
  void exit(int status) override { exits.push_back(status); }
  std::string shell_version() const override { return "WebKitGTK 2.50.6"; }

  std::mutex mutex;
  std::vector<std::string> opened;
  std::optional<std::string> open_failure;
  std::atomic<int> restarts{0};
  std::vector<int> exits;
};

// The plug-in commands as the page reaches them: through the dispatcher and the real grants.
class PluginsTest : public ::testing::Test {
 protected:
  PluginsTest() {
    register_opener(table_, platform_);
    register_deep_links(table_, deep_links_);
    register_app_info(table_, config::identity(), platform_);
    register_auth_token(table_, tokens_);
  }

  // Builds the request the way the page sends it, with args serialised to a string inside the
  // outer JSON. The reply callback fulfils a promise that the test thread blocks on, so invoke
  // returns only after the command has answered.
  BridgeReply invoke(const std::string& command, const json& args = json::object()) {
    std::promise<BridgeReply> done;
    dispatcher_.dispatch(json{{"command", command}, {"args", args.dump()}}.dump(),
                         [&done](BridgeReply reply) { done.set_value(std::move(reply)); });
    return done.get_future().get();
  }

  testing::TempDir dir_;
  testing::RecordingEmitter events_;
  FakePlatform platform_;
  DeepLinkService deep_links_{"zub", events_};
  FileTokenStore tokens_{dir_.path() / "auth-token"};
  CommandTable table_;
  StateRegistry state_;
  boost::asio::thread_pool pool_{2};
  BridgeDispatcher dispatcher_{table_, state_, events_, pool_.get_executor(), config::is_granted};
};

TEST_F(PluginsTest, ReportsTheAppsIdentity) {
  const std::pair<const char*, json> cases[] = {
      {"plugin:app|name", "Zub"},
      {"plugin:app|version", ZUB_PROJECT_VERSION},
      {"plugin:app|identifier", "com.zub.app"},
      {"plugin:app|shell_version", "WebKitGTK 2.50.6"},
  };
  for (const auto& [command, expected] : cases) {
    auto reply = invoke(command);
    ASSERT_TRUE(reply.ok) << command << ": " << reply.text;
    EXPECT_EQ(json::parse(reply.text), expected) << command;
  }
}

// An allowed link reaches the browser; a refused one never does.
TEST_F(PluginsTest, OpensOnlyAllowedLinks) {
  EXPECT_TRUE(invoke("plugin:opener|open_url", {{"url", "https://zub.example/terms"}}).ok);
  auto refused = invoke("plugin:opener|open_url", {{"url", "file:///etc/passwd"}});
  EXPECT_FALSE(refused.ok);
  auto missing = invoke("plugin:opener|open_url", {{"link", "https://zub.example"}});
  EXPECT_EQ(missing.text, "Missing argument url: pass the link to open as a text.");
  auto wrong_type = invoke("plugin:opener|open_url", {{"url", 42}});
  EXPECT_FALSE(wrong_type.ok);
  // Only the allowed link reached FakePlatform; the refused, missing and wrong-type requests were
  // all stopped before open_in_browser.
  EXPECT_EQ(platform_.opened, std::vector<std::string>{"https://zub.example/terms"});
}

// When the system cannot open a link, the user learns why.
TEST_F(PluginsTest, PassesOnTheBrowsersFailure) {
  // Presetting open_failure makes the next open_in_browser report failure; the reply text is that
  // string unchanged.
  platform_.open_failure = "Could not open the link in your browser (no handler).";
  auto reply = invoke("plugin:opener|open_url", {{"url", "mailto:a@b.example"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "Could not open the link in your browser (no handler).");
}

TEST_F(PluginsTest, ReadsTheLaunchLinks) {
  // With no launch arguments set, the command answers JSON null rather than an empty array.
  EXPECT_EQ(json::parse(invoke("plugin:deep-link|get_current").text), nullptr);
  deep_links_.set_launch_arguments({"zub://auth-callback?token=t"});
  EXPECT_EQ(json::parse(invoke("plugin:deep-link|get_current").text), json::array({"zub://auth-callback?token=t"}));
}

// The token round-trips through the store and never shows up in the log.
TEST_F(PluginsTest, KeepsTheSignInTokenOutOfLogs) {
  testing::LogCapture logs;
  EXPECT_EQ(json::parse(invoke("auth_token_get").text), nullptr);
  ASSERT_TRUE(invoke("auth_token_set", {{"token", "bearer-secret-123"}}).ok);
  EXPECT_EQ(json::parse(invoke("auth_token_get").text), "bearer-secret-123");
  ASSERT_TRUE(invoke("auth_token_delete").ok);
  EXPECT_EQ(json::parse(invoke("auth_token_get").text), nullptr);

  // Empty and absent tokens are refused. 20000 characters is over the 16 KiB (16384 bytes) named
  // in the error text.
  EXPECT_FALSE(invoke("auth_token_set", {{"token", ""}}).ok);
  EXPECT_FALSE(invoke("auth_token_set").ok);
  auto too_long = invoke("auth_token_set", {{"token", std::string(20000, 't')}});
  EXPECT_EQ(too_long.text, "The sign-in token is too long to store (over 16 KiB).");
  EXPECT_EQ(logs.text().find("bearer-secret-123"), std::string::npos);
}

// A command that blocks (a launcher that hangs) runs on the blocking pool: the pool that
// carries the calls keeps answering meanwhile.
TEST(BlockingCommands, NeverHoldUpThePool) {
  CommandTable table;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  table.add_blocking("plugin:opener|open_url", [released](nlohmann::json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    released.wait();
    co_return CommandOutcome::ok(nullptr);
  });
  table.add("plugin:app|name", [](nlohmann::json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    co_return CommandOutcome::ok("Zub");
  });
  testing::RecordingEmitter events;
  StateRegistry state;
  // There is one thread in each pool. If the open ran on pool, name could not answer before
  // release, and the test would block forever on named.
  boost::asio::thread_pool pool{1};
  boost::asio::thread_pool blocking{1};
  BridgeDispatcher dispatcher{table, state, events, pool.get_executor(), config::is_granted, blocking.get_executor()};
  std::promise<BridgeReply> opened;
  std::promise<BridgeReply> named;
  dispatcher.dispatch(R"({"command":"plugin:opener|open_url"})", [&](BridgeReply reply) { opened.set_value(reply); });
  dispatcher.dispatch(R"({"command":"plugin:app|name"})", [&](BridgeReply reply) { named.set_value(reply); });
  // Getting the name before release shows that the stalled open is not holding the only call
  // thread.
  EXPECT_EQ(named.get_future().get().text, "\"Zub\"") << "answered while the link is still opening";
  release.set_value();
  EXPECT_TRUE(opened.get_future().get().ok);
}

}  // namespace
}  // namespace zub::shell
