#pragma once
// The page's side of quitting, restarting and losing the web process:
//
// app_exit_ready                 -> null  the page has saved what it holds; the exit goes on
// call_hold_set {held: boolean}  -> null  holds the update restart for a call's whole life
// debug_crash_web_view           -> null  ends the web process (tests only, under --automation)
//
// and the release every way out shares: stop the call in the slot and close the voice peers.

#include <atomic>
#include <functional>

#include "shell/command.h"
#include "shell/exit_coordinator.h"

namespace zub::shell {

// Set by the page from a call's Start until its save has settled (live or practice); the
// update restart waits while it is set. Dropped when the web process dies, since the page
// that set it is gone.
class CallHold {
 public:
  void set(bool held) { held_.store(held); }
  bool held() const { return held_.load(); }

 private:
  std::atomic<bool> held_{false};
};

void register_lifecycle_commands(CommandTable& table, ExitCoordinator& exits, CallHold& hold);

// Adds debug_crash_web_view, which calls `crash_web_view`. Only for an app under automation.
void register_crash_command(CommandTable& table, std::function<void()> crash_web_view);

// Stops the call in the slot through the table's stop_call (so the page, if any, hears
// "stopped"), then closes every voice peer. `call_in_progress` says whether there is a call.
// Neither failing stops the other; both are logged.
boost::asio::awaitable<void> release_call_and_peers(const CommandTable& table, CommandContext context,
                                                    std::function<bool()> call_in_progress,
                                                    std::function<void()> close_voice_peers);

}  // namespace zub::shell
