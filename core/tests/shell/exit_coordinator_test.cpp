#include "shell/exit_coordinator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zub::shell {
namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand: tasks run when the test reaches their time.
class FakeScheduler final : public ExitScheduler {
 public:
  void after(milliseconds delay, std::function<void()> task) override {
    due_.emplace(now_ + delay.count(), std::move(task));
  }
  // Runs every task due up to `time`, in time order.
  void run_until(long time) {
    while (!due_.empty() && due_.begin()->first <= time) {
      auto it = due_.begin();
      now_ = it->first;
      auto task = std::move(it->second);
      due_.erase(it);
      task();
    }
    now_ = time;
  }
  long now() const { return now_; }
  std::size_t pending() const { return due_.size(); }

 private:
  long now_ = 0;
  std::multimap<long, std::function<void()>> due_;
};

// What the outside world does, at a time in milliseconds.
struct Step {
  long at;
  enum { request, page_ready } kind;
  ExitReason reason = ExitReason::quit;
  int status = 0;
};

Step ask(long at, ExitReason reason, int status = 0) { return {at, Step::request, reason, status}; }
Step page_answers(long at) { return {at, Step::page_ready}; }

// Runs the steps against a coordinator with a 3 s page wait and returns what it did, one
// "<time> <effect>" line per effect.
std::vector<std::string> play(const std::vector<Step>& steps, long until = 10'000) {
  FakeScheduler clock;
  std::vector<std::string> effects;
  auto note = [&](const std::string& effect) { effects.push_back(std::to_string(clock.now()) + " " + effect); };
  ExitCoordinator exits(
      ExitHooks{
          .announce = [&](ExitReason reason) { note("announce " + std::string(exit_reason_name(reason))); },
          .release =
              [&](std::function<void()> done) {
                note("release");
                done();
              },
          .finish =
              [&](bool restart, int status) {
                note(restart ? "restart" : "quit " + std::to_string(status));
              },
      },
      clock);
  for (const auto& step : steps) {
    clock.run_until(step.at);
    if (step.kind == Step::request) {
      exits.request(step.reason, step.status);
    } else {
      exits.page_ready();
    }
  }
  clock.run_until(until);
  return effects;
}

struct ExitCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> effects;
};

using Effects = std::vector<std::string>;

// Each way out (the window and its keys ask to quit, plugin:process|exit with a status, the
// update restart, a signal) against a page that answers at once, one that never answers and
// one that answers after the wait is over: the app goes as soon as the page has saved, and
// never later than 3 s after it was told.
TEST(ExitCoordinator, WaitsForThePageAtMostThreeSeconds) {
  const ExitCase cases[] = {
      {"quit, page answers", {ask(100, ExitReason::quit), page_answers(350)},
       Effects{"100 announce quit", "350 release", "350 quit 0"}},
      {"quit, page silent", {ask(100, ExitReason::quit)},
       Effects{"100 announce quit", "3100 release", "3100 quit 0"}},
      {"quit, page late", {ask(100, ExitReason::quit), page_answers(3600)},
       Effects{"100 announce quit", "3100 release", "3100 quit 0"}},
      {"exit with a status, page answers", {ask(0, ExitReason::quit, 3), page_answers(10)},
       Effects{"0 announce quit", "10 release", "10 quit 3"}},
      {"exit with a status, page silent", {ask(0, ExitReason::quit, 3)},
       Effects{"0 announce quit", "3000 release", "3000 quit 3"}},
      {"restart, page answers", {ask(0, ExitReason::restart), page_answers(1200)},
       Effects{"0 announce restart", "1200 release", "1200 restart"}},
      {"restart, page silent", {ask(0, ExitReason::restart)},
       Effects{"0 announce restart", "3000 release", "3000 restart"}},
      {"restart, page late", {ask(0, ExitReason::restart), page_answers(5000)},
       Effects{"0 announce restart", "3000 release", "3000 restart"}},
      {"signal, page answers", {ask(0, ExitReason::signal), page_answers(0)},
       Effects{"0 announce signal", "0 release", "0 quit 0"}},
      {"signal, page silent", {ask(0, ExitReason::signal)},
       Effects{"0 announce signal", "3000 release", "3000 quit 0"}},
      {"signal, page late", {ask(0, ExitReason::signal), page_answers(3001)},
       Effects{"0 announce signal", "3000 release", "3000 quit 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.effects) << c.name;
}

// Requests that overlap: a second one never starts another wait or a second exit, a quit or
// a signal turns a waiting restart into a quit, and a page that says "ready" when nothing
// waits quits nothing.
TEST(ExitCoordinator, RunsOneExitAtATime) {
  const ExitCase cases[] = {
      {"Ctrl+Q pressed twice", {ask(0, ExitReason::quit), ask(2000, ExitReason::quit)},
       Effects{"0 announce quit", "3000 release", "3000 quit 0"}},
      {"signal while the page saves for a quit", {ask(0, ExitReason::quit), ask(1000, ExitReason::signal)},
       Effects{"0 announce quit", "3000 release", "3000 quit 0"}},
      {"quit while a restart waits", {ask(0, ExitReason::restart), ask(500, ExitReason::quit)},
       Effects{"0 announce restart", "3000 release", "3000 quit 0"}},
      {"signal while a restart waits, page answers", {ask(0, ExitReason::restart), ask(500, ExitReason::signal), page_answers(700)},
       Effects{"0 announce restart", "700 release", "700 quit 0"}},
      {"restart while a quit waits", {ask(0, ExitReason::quit), ask(500, ExitReason::restart)},
       Effects{"0 announce quit", "3000 release", "3000 quit 0"}},
      {"page ready with no exit asked", {page_answers(0)}, Effects{}},
      {"page answers twice", {ask(0, ExitReason::quit), page_answers(10), page_answers(20)},
       Effects{"0 announce quit", "10 release", "10 quit 0"}},
      {"asked again after the exit began", {ask(0, ExitReason::quit), page_answers(10), ask(20, ExitReason::restart)},
       Effects{"0 announce quit", "10 release", "10 quit 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.effects) << c.name;
}

// The exit waits for the release (a call's stream stopping, a voice peer closing) before
// the loop ends, and a quit that arrives meanwhile still wins over a restart.
TEST(ExitCoordinator, FinishesOnlyAfterTheRelease) {
  FakeScheduler clock;
  std::function<void()> release_done;
  std::vector<std::string> finished;
  ExitCoordinator exits(ExitHooks{.announce = [](ExitReason) {},
                                  .release = [&](std::function<void()> done) { release_done = std::move(done); },
                                  .finish = [&](bool restart, int) { finished.push_back(restart ? "restart" : "quit"); }},
                        clock);
  exits.request(ExitReason::restart);
  exits.page_ready();
  ASSERT_TRUE(release_done) << "released once the page answered";
  EXPECT_TRUE(finished.empty()) << "not before the call and peers are released";
  exits.request(ExitReason::signal);
  release_done();
  EXPECT_EQ(finished, std::vector<std::string>{"quit"});
  EXPECT_TRUE(exits.exiting());
}

}  // namespace
}  // namespace zub::shell
