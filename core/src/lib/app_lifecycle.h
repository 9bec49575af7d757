#pragma once
// How the app ends, restarts and survives its web process: the exit coordinator and the
// call hold, wired to the shell, the Call engine and the voice peer.
//
//   AppLifecycle lifecycle(runtime, shell, close_voice_peers);
//   lifecycle.register_commands(automation);  // before the shell runs
//
// Every quit path leaves through one ExitCoordinator; the update restart waits for the call
// hold; a crashed web process releases the call and the voice peer before the page reloads.

#include <functional>

#include "shell/exit_coordinator.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/lifecycle_commands.h"
#include "shell/shell_runtime.h"

namespace zub {

class AppLifecycle {
 public:
  AppLifecycle(shell::ShellRuntime& runtime, shell::gtk::GtkShell& shell,
               std::function<void()> close_voice_peers);
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  // Adds plugin:process|*, app_exit_ready, call_hold_set, and debug_crash_web_view when the
  // app runs under automation; sets the runtime's exit and web-process hooks.
  void register_commands(bool automation);

 private:
  // Stops the call and closes the voice peer off the main thread, then calls `done`.
  void release(std::function<void()> done);

  shell::ShellRuntime& runtime_;
  shell::gtk::GtkShell& shell_;
  std::function<void()> close_voice_peers_;
  shell::CallHold hold_;
  shell::AsioExitScheduler scheduler_;
  shell::ExitCoordinator exits_;
};

}  // namespace zub
