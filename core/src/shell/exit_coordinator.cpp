/*
 * Implements the exit state machine. It moves from running to waiting_for_page on the first
 * request, then to releasing when either the page confirms or the timer fires, whichever comes
 * first. The phase check makes the second of those two a no-op, so release runs once. The mutex is
 * never held across a hook, the scheduler or a log call.
 */
#include "shell/exit_coordinator.h"

#include <boost/asio/steady_timer.hpp>

#include <memory>

#include "shell/log.h"

namespace zub::shell {

std::string_view exit_reason_name(ExitReason reason) {
  switch (reason) {
    case ExitReason::quit: return "quit";
    case ExitReason::restart: return "restart";
    case ExitReason::signal: return "signal";
  }
  // Reached only for a value outside the enum; it falls back to "quit".
  return "quit";
}

void AsioExitScheduler::after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto timer = std::make_shared<boost::asio::steady_timer>(executor_, delay);
  // The lambda holds the shared timer, which keeps it alive after this call returns until the wait
  // ends; a cancelled or failed wait skips the task.
  timer->async_wait([timer, task = std::move(task)](const boost::system::error_code& error) {
    if (!error) task();
  });
}

ExitCoordinator::ExitCoordinator(ExitHooks hooks, ExitScheduler& scheduler, std::chrono::milliseconds page_wait)
    : hooks_(std::move(hooks)), scheduler_(scheduler), page_wait_(page_wait) {}

void ExitCoordinator::request(ExitReason reason, int status) {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::running) {
      // Only a non-restart request arriving while a restart is pending changes anything: it clears
      // restart_ and takes its own status. A repeated restart, or any request during a plain quit,
      // is dropped.
      if (restart_ && reason != ExitReason::restart) {
        restart_ = false;
        status_ = status;
        logger("shell")->info("Quit asked for while a restart waits: the app will quit instead");
      }
      return;
    }
    phase_ = Phase::waiting_for_page;
    restart_ = reason == ExitReason::restart;
    status_ = status;
  }
  logger("shell")->info("Exit requested ({}): waiting up to {} ms for the page to save", exit_reason_name(reason),
                        page_wait_.count());
  scheduler_.after(page_wait_, [this] { on_page_wait_over(); });
  hooks_.announce(reason);
}

void ExitCoordinator::page_ready() {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::waiting_for_page) return;
    phase_ = Phase::releasing;
  }
  logger("shell")->info("The page confirmed its save; going on with the exit");
  release_and_finish();
}

bool ExitCoordinator::exiting() const {
  std::lock_guard lock(mutex_);
  return phase_ != Phase::running;
}

void ExitCoordinator::on_page_wait_over() {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::waiting_for_page) return;
    phase_ = Phase::releasing;
  }
  logger("shell")->warn("The page did not confirm its save within {} ms; going on with the exit", page_wait_.count());
  release_and_finish();
}

void ExitCoordinator::release_and_finish() {
  // restart_ and status_ are read inside the done callback rather than before release, so a quit
  // that arrives during release still turns the restart into a quit.
  hooks_.release([this] {
    bool restart = false;
    int status = 0;
    {
      std::lock_guard lock(mutex_);
      restart = restart_;
      status = status_;
    }
    hooks_.finish(restart, status);
  });
}

}  // namespace zub::shell
