#include "shell/lifecycle_commands.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <future>

#include "shell/bridge_dispatcher.h"
#include "shell/plugins.h"
#include "test_support.h"

namespace zub::shell {
namespace {

using nlohmann::json;

// The page's commands as it reaches them, through the dispatcher and the real grants, with
// an exit coordinator whose page wait is far longer than any test: only the page's answer
// ends a wait here (the bounded wait is the coordinator's own test).
struct Lifecycle {
  Lifecycle() {
    register_process(table_, exits_, [this] { return busy(); }, std::chrono::milliseconds(5));
    register_lifecycle_commands(table_, exits_, hold_);
  }

  BridgeReply invoke(const std::string& command, const json& args = json::object()) {
    return dispatch(command, args).get();
  }
  std::future<BridgeReply> dispatch(const std::string& command, const json& args = json::object()) {
    auto done = std::make_shared<std::promise<BridgeReply>>();
    auto answer = done->get_future();
    dispatcher_.dispatch(json{{"command", command}, {"args", args.dump()}}.dump(),
                         [done](BridgeReply reply) { done->set_value(std::move(reply)); });
    return answer;
  }
  std::vector<std::string> exit_requests() {
    std::vector<std::string> reasons;
    for (const auto& [event, payload] : events_.events()) {
      if (event == "app-exit-requested") reasons.push_back(payload.at("reason").get<std::string>());
    }
    return reasons;
  }

  // The restart's wait: the hold, or a call in the core's slot. Counts its polls.
  bool busy() {
    if (++polls_ == 2) polled_twice_.set_value();
    return hold_.held() || call_in_slot_.load();
  }

  std::mutex mutex_;
  std::vector<std::string> finished_;  // guarded by mutex_
  std::atomic<int> releases_{0};
  std::atomic<bool> call_in_slot_{false};
  std::atomic<int> polls_{0};
  std::promise<void> polled_twice_;

  testing::RecordingEmitter events_;
  CallHold hold_;
  boost::asio::thread_pool pool_{2};
  AsioExitScheduler scheduler_{pool_.get_executor()};
  ExitCoordinator exits_{
      ExitHooks{.announce = [this](ExitReason reason) {
                  events_.emit("app-exit-requested", nlohmann::ordered_json{{"reason", exit_reason_name(reason)}});
                },
                .release =
                    [this](std::function<void()> done) {
                      ++releases_;
                      done();
                    },
                .finish =
                    [this](bool restart, int status) {
                      std::lock_guard lock(mutex_);
                      finished_.push_back(restart ? "restart" : "quit " + std::to_string(status));
                    }},
      scheduler_, std::chrono::hours(1)};
  CommandTable table_;
  StateRegistry state_;
  BridgeDispatcher dispatcher_{table_, state_, events_, pool_.get_executor(), config::is_granted};
};

// The update restart tells the page and goes once the page says it has saved; the page may
// not quit the app itself.
TEST(LifecycleCommands, RestartsOnceThePageHasSaved) {
  Lifecycle page;
  ASSERT_TRUE(page.invoke("plugin:process|restart").ok);
  EXPECT_EQ(page.exit_requests(), std::vector<std::string>{"restart"});
  EXPECT_EQ(page.releases_.load(), 0) << "the page has not answered yet";

  ASSERT_TRUE(page.invoke("app_exit_ready").ok);
  EXPECT_EQ(page.releases_.load(), 1) << "the call and voice peers go before the restart";
  {
    std::lock_guard lock(page.mutex_);
    EXPECT_EQ(page.finished_, std::vector<std::string>{"restart"});
  }

  auto exit = page.invoke("plugin:process|exit", {{"code", 0}});
  EXPECT_EQ(exit.text, command_not_allowed("plugin:process|exit"));
}

// The restart waits while the page holds it or a call fills the core's slot, says so in the
// log, and goes on once neither is left.
TEST(LifecycleCommands, RestartWaitsForTheHoldAndTheCall) {
  struct Case {
    const char* name;
    bool hold;
    bool call;
  };
  const Case cases[] = {{"page holds", true, false}, {"call in slot", false, true}, {"both", true, true}};
  for (const auto& c : cases) {
    Lifecycle fixture;
    testing::LogCapture logs;
    if (c.hold) {
      ASSERT_TRUE(fixture.invoke("call_hold_set", {{"held", true}}).ok) << c.name;
    }
    fixture.call_in_slot_ = c.call;

    auto restart = fixture.dispatch("plugin:process|restart");
    fixture.polled_twice_.get_future().wait();
    EXPECT_TRUE(fixture.exit_requests().empty()) << c.name << ": not while the call is to be saved";
    EXPECT_NE(logs.text().find("Restart waits for the call in progress to end"), std::string::npos) << c.name;

    if (c.hold) {
      ASSERT_TRUE(fixture.invoke("call_hold_set", {{"held", false}}).ok) << c.name;
    }
    fixture.call_in_slot_ = false;
    EXPECT_TRUE(restart.get().ok) << c.name;
    EXPECT_EQ(fixture.exit_requests(), std::vector<std::string>{"restart"}) << c.name;
  }
}

// call_hold_set takes a boolean and nothing else; a refused request leaves the hold as it was.
TEST(LifecycleCommands, RefusesAHoldThatIsNotABoolean) {
  Lifecycle page;
  ASSERT_TRUE(page.invoke("call_hold_set", {{"held", true}}).ok);
  for (const json& args : {json::object(), json{{"held", "yes"}}, json{{"held", 1}}, json{{"held", nullptr}}}) {
    auto reply = page.invoke("call_hold_set", args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_EQ(reply.text, "Missing argument held: pass true while a call is to be saved, false after.") << args;
    EXPECT_TRUE(page.hold_.held()) << args;
  }
}

// debug_crash_web_view exists only where the host registered it (the app under automation).
TEST(LifecycleCommands, CrashCommandOnlyWhenRegistered) {
  Lifecycle page;
  EXPECT_EQ(page.invoke("debug_crash_web_view").text, command_not_found("debug_crash_web_view"));
  std::atomic<int> crashes{0};
  register_crash_command(page.table_, [&crashes] { ++crashes; });
  EXPECT_TRUE(page.invoke("debug_crash_web_view").ok);
  EXPECT_EQ(crashes.load(), 1);
}

// Releasing stops the call through stop_call only when there is one, and closes the voice
// peers whatever stop_call did.
TEST(ReleaseCallAndPeers, StopsTheCallAndAlwaysClosesThePeers) {
  enum class Stop { answers, rejects, throws };
  struct Case {
    const char* name;
    bool call_in_progress;
    Stop stop;
    int stops;
  };
  const Case cases[] = {
      {"no call", false, Stop::answers, 0},
      {"call stops", true, Stop::answers, 1},
      {"stop rejects", true, Stop::rejects, 1},
      {"stop throws", true, Stop::throws, 1},
  };
  for (const auto& c : cases) {
    CommandTable table;
    std::atomic<int> stops{0};
    table.add("stop_call", [&](json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
      ++stops;
      if (c.stop == Stop::throws) throw std::runtime_error("stream gone");
      co_return c.stop == Stop::answers ? CommandOutcome::ok(nullptr) : CommandOutcome::error("Recording not started");
    });
    testing::RecordingEmitter events;
    StateRegistry state;
    boost::asio::thread_pool pool{1};
    std::atomic<int> peers_closed{0};
    auto released = boost::asio::co_spawn(
        pool,
        release_call_and_peers(table, CommandContext{pool.get_executor(), events, state},
                               [&] { return c.call_in_progress; }, [&] { ++peers_closed; }),
        boost::asio::use_future);
    released.get();
    EXPECT_EQ(stops.load(), c.stops) << c.name;
    EXPECT_EQ(peers_closed.load(), 1) << c.name;
  }
}

}  // namespace
}  // namespace zub::shell
