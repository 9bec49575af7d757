#pragma once
// Aborts a pending network operation when the call is asked to stop or a deadline
// passes: every `poll` it looks at the stop flag and the clock, and on either it runs
// `abort` (which closes the socket, so the operation completes with an error), again each
// `poll` until cancelled.
// Lives on the streaming task's strand.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <memory>

#include "call/call_state.h"

namespace zub::call {

class Watchdog : public std::enable_shared_from_this<Watchdog> {
 public:
  enum class Reason { None, Stopped, TimedOut };

  Watchdog(const boost::asio::any_io_executor& executor, SharedFlag stop_flag, std::chrono::milliseconds limit,
           std::chrono::milliseconds poll, std::function<void()> abort)
      : timer_(executor),
        stop_flag_(std::move(stop_flag)),
        deadline_(std::chrono::steady_clock::now() + limit),
        poll_(poll),
        abort_(std::move(abort)) {}

  void start() { arm(); }

  // Call once the guarded operation completed; no abort happens after this.
  void cancel() {
    cancelled_ = true;
    timer_.cancel();
  }

  Reason reason() const { return reason_; }

 private:
  void arm() {
    timer_.expires_after(std::min<std::chrono::steady_clock::duration>(poll_, deadline_ - std::chrono::steady_clock::now()));
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code&) { self->check(); });
  }

  void check() {
    if (cancelled_) return;
    if (reason_ != Reason::None) {
      fire(reason_);
    } else if (stop_flag_->load()) {
      fire(Reason::Stopped);
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      fire(Reason::TimedOut);
    } else {
      arm();
    }
  }

  // Aborts again every `poll` until cancelled: an abort that lands between two stages (the
  // socket closed while a connect is about to open it anew) would otherwise be lost, and the
  // next stage would wait for its own time-out.
  void fire(Reason reason) {
    reason_ = reason;
    abort_();
    timer_.expires_after(poll_);
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code&) { self->check(); });
  }

  boost::asio::steady_timer timer_;
  SharedFlag stop_flag_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds poll_;
  std::function<void()> abort_;
  bool cancelled_ = false;
  Reason reason_ = Reason::None;
};

}  // namespace zub::call
