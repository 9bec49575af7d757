#pragma once
// One road out of the app. Every way to quit (the window's close button, Ctrl+Q, Ctrl+W,
// the app menu, plugin:process|exit, the restart for an update, SIGTERM/SIGINT) asks this
// coordinator, which tells the page ("app-exit-requested" {reason}) and waits, bounded,
// for the page to confirm its save (app_exit_ready), so a call's transcript is saved before
// the window goes. Then it releases the call and voice peers and quits or restarts.
//
//   ExitCoordinator exits(hooks, scheduler);
//   exits.request(ExitReason::signal);  // from any thread; returns at once
//   exits.page_ready();                 // the page has saved what it holds
//
// Platform-free: the timer comes through ExitScheduler and the effects through ExitHooks.

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace zub::shell {

enum class ExitReason { quit, restart, signal };

// "quit", "restart" or "signal", as the page reads it in the event's payload.
std::string_view exit_reason_name(ExitReason reason);

// Runs a task once after a delay, on some thread other than the caller's stack.
class ExitScheduler {
 public:
  virtual ~ExitScheduler() = default;
  virtual void after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

// An ExitScheduler on an Asio executor (the shell's async pool).
class AsioExitScheduler final : public ExitScheduler {
 public:
  explicit AsioExitScheduler(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;

 private:
  boost::asio::any_io_executor executor_;
};

struct ExitHooks {
  // Tells the page the app is about to go (emits "app-exit-requested").
  std::function<void(ExitReason)> announce;
  // Stops any call and closes the voice peers, then calls `done` (possibly on another thread).
  std::function<void(std::function<void()> done)> release;
  // Ends the event loop: restart when `restart`, otherwise quit with `status`.
  std::function<void(bool restart, int status)> finish;
};

class ExitCoordinator {
 public:
  static constexpr std::chrono::milliseconds kPageWait{3000};

  ExitCoordinator(ExitHooks hooks, ExitScheduler& scheduler, std::chrono::milliseconds page_wait = kPageWait);
  ExitCoordinator(const ExitCoordinator&) = delete;
  ExitCoordinator& operator=(const ExitCoordinator&) = delete;

  // Starts the way out unless one is already under way. A quit or a signal that arrives
  // while a restart waits turns it into a plain quit: whoever asked to stop the app wants it
  // gone, not back.
  void request(ExitReason reason, int status = 0);

  // The page has saved what it holds: go on at once. Ignored when no exit waits.
  void page_ready();

  // True from the first request on.
  bool exiting() const;

 private:
  enum class Phase { running, waiting_for_page, releasing };

  void on_page_wait_over();
  void release_and_finish();

  ExitHooks hooks_;
  ExitScheduler& scheduler_;
  std::chrono::milliseconds page_wait_;

  mutable std::mutex mutex_;  // guards the fields below; taken alone, never while a hook runs
  Phase phase_ = Phase::running;
  bool restart_ = false;
  int status_ = 0;
};

}  // namespace zub::shell
