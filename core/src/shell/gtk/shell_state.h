#pragma once
// The backend's state, shared by the files of gtk/. Touched only on the GTK main thread,
// except the two atomics.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>

#include "shell/asset_resolver.h"
#include "shell/bridge_dispatcher.h"
#include "shell/gtk/gtk_shell.h"

namespace zub::shell::gtk {

struct GtkShell::State {
  explicit State(ShellRuntime& r) : runtime(r) {}

  ShellRuntime& runtime;
  const ShellContext* context = nullptr;
  std::unique_ptr<AssetResolver> assets;
  std::unique_ptr<BridgeDispatcher> dispatcher;

  GtkApplication* app = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* web_context = nullptr;
  bool automation = false;
  bool launched = false;  // the first activate/open has created the window

  std::atomic<bool> restart_requested{false};
  std::atomic<int> exit_status{0};
};

// Runs `task` on the GTK main thread: at once when already there, otherwise soon; never on
// another thread. Dropped unrun once the app's main loop has ended.
void on_main_thread(std::function<void()> task);

// The calling thread becomes the main thread, and work is accepted.
void open_main_thread_queue();

// Refuses new work, then runs what was queued before, on the calling (main) thread.
void close_main_thread_queue();

// Takes the way out the host set (the page saves first), or quits at once when none is set.
void ask_to_quit(GtkShell::State& state, ExitReason reason);

// Creates the main window and its web view on first use, otherwise brings it to the front.
void present_main_window(GtkShell::State& state);

// Creates the web view with the bridge, the asset protocol and the navigation policy.
WebKitWebView* create_web_view(GtkShell::State& state);

}  // namespace zub::shell::gtk
