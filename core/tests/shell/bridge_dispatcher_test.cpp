#include "shell/bridge_dispatcher.h"

#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "test_support.h"

namespace zub::shell {
namespace {

using boost::asio::awaitable;
using nlohmann::json;

// A dispatcher over a real pool with a few commands; everything named "granted:*" or
// "echo" is granted, "hidden" is registered but not granted.
class BridgeDispatcherTest : public ::testing::Test {
 protected:
  BridgeDispatcherTest() {
    table_.add("echo", [](json args, CommandContext) -> awaitable<CommandOutcome> {
      co_return CommandOutcome::ok(args);
    });
    table_.add("granted:thread", [](json, CommandContext) -> awaitable<CommandOutcome> {
      std::ostringstream id;
      id << std::this_thread::get_id();
      co_return CommandOutcome::ok(id.str());
    });
    table_.add("granted:fails", [](json, CommandContext) -> awaitable<CommandOutcome> {
      co_return CommandOutcome::error("Recording not started");
    });
    table_.add("granted:throws", [](json, CommandContext) -> awaitable<CommandOutcome> {
      throw std::runtime_error("device vanished");
      co_return CommandOutcome::ok(nullptr);
    });
    table_.add("granted:emits", [](json args, CommandContext ctx) -> awaitable<CommandOutcome> {
      ctx.events.emit("call-event", args);
      co_return CommandOutcome::ok(nullptr);
    });
    table_.add("hidden", [this](json, CommandContext) -> awaitable<CommandOutcome> {
      hidden_ran_ = true;
      co_return CommandOutcome::ok(nullptr);
    });
  }

  BridgeReply send(const std::string& request) {
    std::promise<BridgeReply> done;
    dispatcher_.dispatch(request, [&done](BridgeReply reply) { done.set_value(std::move(reply)); });
    return done.get_future().get();
  }

  static std::string request(const std::string& command, const std::string& args_json = "{}") {
    return json{{"command", command}, {"args", args_json}}.dump();
  }

  CommandTable table_;
  StateRegistry state_;
  testing::RecordingEmitter events_;
  boost::asio::thread_pool pool_{2};
  std::atomic<bool> hidden_ran_{false};
  BridgeDispatcher dispatcher_{table_, state_, events_, pool_.get_executor(), [](std::string_view name) {
                                 return name == "echo" || name.starts_with("granted:");
                               }};
};

// The command's JSON result comes back as JSON text; missing arguments arrive as {}.
TEST_F(BridgeDispatcherTest, ReturnsTheCommandsResult) {
  auto reply = send(request("echo", R"({"deviceId":"mic 1","n":[1,2]})"));
  ASSERT_TRUE(reply.ok) << reply.text;
  EXPECT_EQ(json::parse(reply.text), json::parse(R"({"deviceId":"mic 1","n":[1,2]})"));

  reply = send(R"({"command":"echo"})");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(json::parse(reply.text), json::object());
}

// Commands run on the async pool, never on the thread that dispatched them.
TEST_F(BridgeDispatcherTest, RunsCommandsOnThePool) {
  auto reply = send(request("granted:thread"));
  std::ostringstream caller;
  caller << std::this_thread::get_id();
  ASSERT_TRUE(reply.ok);
  EXPECT_NE(json::parse(reply.text).get<std::string>(), caller.str());
}

// A command's error, or an exception it lets escape, rejects with a display text.
TEST_F(BridgeDispatcherTest, TurnsFailuresIntoDisplayTexts) {
  auto reply = send(request("granted:fails"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "Recording not started");

  reply = send(request("granted:throws"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "Command granted:throws failed unexpectedly: device vanished");
}

// Requests the shell cannot run are refused with a text that says why; nothing runs.
TEST_F(BridgeDispatcherTest, RefusesBadRequests) {
  struct Case {
    const char* what;
    std::string request;
    std::string error;
  };
  const Case cases[] = {
      {"unknown command", request("start_rocket"), "Command start_rocket not found"},
      {"not granted", request("hidden"), "Command hidden not allowed: it is not among the app's granted operations"},
      {"not JSON", "{command:", "The command request could not be read: it is not valid JSON."},
      {"not an object", "[1,2]", "The command request could not be read: it is not valid JSON."},
      {"no name", R"({"args":"{}"})", "The command request has no command name."},
      {"empty name", request(""), "The command request has no command name."},
      {"name not text", R"({"command":7})", "The command request has no command name."},
      {"arguments not JSON", request("echo", "{oops"), "The arguments of echo are not valid JSON."},
      {"arguments a list", request("echo", "[1]"), "The arguments of echo must be a JSON object."},
      {"huge", request("echo", json{{"blob", std::string(kMaxRequestBytes, 'x')}}.dump()),
       "The command request is too large (over 8 MiB); send less data at once."},
  };
  for (const auto& c : cases) {
    auto reply = send(c.request);
    EXPECT_FALSE(reply.ok) << c.what;
    EXPECT_EQ(reply.text, c.error) << c.what;
  }
  EXPECT_FALSE(hidden_ran_);
}

// A junk command name is cut short in the error rather than echoed whole.
TEST_F(BridgeDispatcherTest, ShortensLongNamesInErrors) {
  auto reply = send(request(std::string(5000, 'n')));
  EXPECT_FALSE(reply.ok);
  EXPECT_LT(reply.text.size(), 200u);
}

// Events a command emits go through the emitter it was given.
TEST_F(BridgeDispatcherTest, GivesCommandsTheEventEmitter) {
  ASSERT_TRUE(send(request("granted:emits", R"({"type":"connected"})")).ok);
  auto events = events_.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "call-event");
  EXPECT_EQ(events[0].second, json::parse(R"({"type":"connected"})"));
}

// Many requests at once each get exactly one reply.
TEST_F(BridgeDispatcherTest, RepliesOncePerRequestUnderLoad) {
  constexpr int kRequests = 200;
  std::atomic<int> replies{0};
  std::promise<void> all;
  for (int i = 0; i < kRequests; ++i) {
    dispatcher_.dispatch(request(i % 2 ? "echo" : "missing"), [&](BridgeReply) {
      if (++replies == kRequests) all.set_value();
    });
  }
  all.get_future().wait();
  pool_.join();
  EXPECT_EQ(replies.load(), kRequests);
}

}  // namespace
}  // namespace zub::shell
