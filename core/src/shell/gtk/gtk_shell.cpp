#include "shell/gtk/gtk_shell.h"

#include <glib-unix.h>

#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "shell/gtk/bridge_channel.h"
#include "shell/gtk/shell_state.h"
#include "shell/log.h"

namespace zub::shell::gtk {
namespace {

constexpr const char* kAppUrl = "app://localhost/";

}  // namespace

void ask_to_quit(GtkShell::State& state, ExitReason reason) {
  if (state.runtime.request_exit) {
    state.runtime.request_exit(reason);
  } else if (state.app != nullptr) {
    g_application_quit(G_APPLICATION(state.app));
  }
}

void present_main_window(GtkShell::State& state) {
  if (state.window != nullptr) {
    gtk_window_present(GTK_WINDOW(state.window));
    return;
  }
  const auto& config = state.context->window;
  state.view = create_web_view(state);
  state.window = gtk_application_window_new(state.app);
  GtkWindow* window = GTK_WINDOW(state.window);
  gtk_window_set_title(window, std::string(config.title).c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_icon_name(window, std::string(state.context->identity.identifier).c_str());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(state.view));
  g_signal_connect(state.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto& s = *static_cast<GtkShell::State*>(data);
                     s.runtime.events.detach();
                     s.window = nullptr;
                     s.view = nullptr;
                   }),
                   &state);
  // Closing the window is a quit like any other: the page saves first, and the window stays
  // until the app ends.
  g_signal_connect(state.window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     ask_to_quit(*static_cast<GtkShell::State*>(data), ExitReason::quit);
                     return TRUE;
                   }),
                   &state);

  // Events reach the page through the isolated world, on the main thread.
  state.runtime.events.attach([&state](std::string event, std::string payload) {
    on_main_thread([&state, event = std::move(event), payload = std::move(payload)] {
      if (state.view == nullptr) return;
      deliver_event(state.view, event, payload);
    });
  });

  std::string url = std::string(kAppUrl) + std::string(config.content_url);
  webkit_web_view_load_uri(state.view, url.c_str());
  gtk_widget_show_all(state.window);
}

namespace {

void on_startup(GApplication* app, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  // The default menu's keyboard side: quit and close the window. Closing the one window is
  // quitting, so both keys take the same way out as the menu.
  GSimpleAction* quit = g_simple_action_new("quit", nullptr);
  g_signal_connect(quit, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer shell_state) {
                     ask_to_quit(*static_cast<GtkShell::State*>(shell_state), ExitReason::quit);
                   }),
                   &state);
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(quit));
  g_object_unref(quit);
  const char* quit_keys[] = {"<Primary>q", "<Primary>w", nullptr};
  gtk_application_set_accels_for_action(GTK_APPLICATION(app), "app.quit", quit_keys);

  for (auto& step : state.runtime.setup_steps) step(state.runtime.state);
}

void on_activate(GApplication*, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  state.launched = true;
  present_main_window(state);
}

void on_open(GApplication*, GFile** files, gint count, gchar*, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  std::vector<std::string> uris;
  for (gint i = 0; i < count; ++i) {
    char* uri = g_file_get_uri(files[i]);
    if (uri != nullptr) uris.emplace_back(uri);
    g_free(uri);
  }
  if (!state.launched) {
    state.launched = true;
    state.runtime.deep_links.set_launch_arguments(uris);
  } else {
    state.runtime.deep_links.receive(uris);
  }
  present_main_window(state);
}

gint on_local_options(GApplication*, GVariantDict* options, gpointer data) {
  auto& state = *static_cast<GtkShell::State*>(data);
  state.automation = g_variant_dict_contains(options, "automation");
  return -1;  // carry on with the default handling
}

}  // namespace

namespace {

// Work handed to the main thread. GTK and WebKit may only be touched there, also while the
// main loop is ending, so work is never run on the calling thread: it waits in the default
// main context for the main thread to iterate it. Once the loop is closed for good, new work
// is dropped unrun; a caller waiting on a promise inside it sees the promise broken at once.
struct MainThreadQueue {
  std::mutex mutex;  // guards closed; taken alone
  bool closed = false;
  std::thread::id main_thread;
};

MainThreadQueue& main_thread_queue() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace

void on_main_thread(std::function<void()> task) {
  MainThreadQueue& queue = main_thread_queue();
  std::unique_lock lock(queue.mutex);
  if (queue.closed) return;
  if (std::this_thread::get_id() == queue.main_thread) {
    lock.unlock();
    task();
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void open_main_thread_queue() {
  std::lock_guard lock(main_thread_queue().mutex);
  main_thread_queue().main_thread = std::this_thread::get_id();
  main_thread_queue().closed = false;
}

void close_main_thread_queue() {
  {
    std::lock_guard lock(main_thread_queue().mutex);
    main_thread_queue().closed = true;
  }
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

GtkShell::GtkShell(ShellRuntime& runtime) : state_(std::make_unique<State>(runtime)) {}

GtkShell::~GtkShell() {
  state_->runtime.events.detach();
  if (state_->web_context != nullptr) g_object_unref(state_->web_context);
  if (state_->app != nullptr) g_object_unref(state_->app);
}

ShellRunResult GtkShell::run(const ShellContext& context) {
  State& state = *state_;
  open_main_thread_queue();
  state.context = &context;
  state.assets = std::make_unique<AssetResolver>(*context.assets);
  state.dispatcher = std::make_unique<BridgeDispatcher>(state.runtime.commands, state.runtime.state,
                                                        state.runtime.events, state.runtime.pool.get_executor(),
                                                        config::is_granted,
                                                        state.runtime.blocking_pool.get_executor());

  std::vector<char*> argv;
  for (const auto& argument : context.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;

  if (!gtk_init_check(nullptr, nullptr)) {
    return {1, "cannot open the display; start Zub from a desktop session (is DISPLAY set?)", false};
  }

  state.app = gtk_application_new(std::string(context.identity.identifier).c_str(), G_APPLICATION_HANDLES_OPEN);
  g_application_add_main_option(G_APPLICATION(state.app), "automation", 0, G_OPTION_FLAG_NONE,
                                G_OPTION_ARG_NONE, "Let WebKitWebDriver drive the window (for tests)", nullptr);
  g_signal_connect(state.app, "handle-local-options", G_CALLBACK(on_local_options), &state);
  g_signal_connect(state.app, "startup", G_CALLBACK(on_startup), &state);
  g_signal_connect(state.app, "activate", G_CALLBACK(on_activate), &state);
  g_signal_connect(state.app, "open", G_CALLBACK(on_open), &state);

  // SIGTERM (a logout, a service manager) and SIGINT (Ctrl+C in a terminal) take the same
  // way out as the window, on the main loop.
  auto on_signal = +[](gpointer data) -> gboolean {
    ask_to_quit(*static_cast<GtkShell::State*>(data), ExitReason::signal);
    return G_SOURCE_CONTINUE;
  };
  const guint sigterm_source = g_unix_signal_add(SIGTERM, on_signal, &state);
  const guint sigint_source = g_unix_signal_add(SIGINT, on_signal, &state);

  int status = g_application_run(G_APPLICATION(state.app), argc, argv.data());
  g_source_remove(sigterm_source);
  g_source_remove(sigint_source);
  state.runtime.events.detach();
  // Close the queue first, then run what was queued before, here on the main thread: no
  // command waits forever, and nothing queued later can reach GTK from another thread.
  close_main_thread_queue();
  if (status != 0 && !state.launched) {
    // GApplication has already said why (bad options, no session bus name); this is the summary.
    return {status, "the application could not start (status " + std::to_string(status) + ")", false};
  }
  if (status == 0) status = state.exit_status.load();
  return {status, std::nullopt, state.restart_requested.load()};
}

std::optional<std::string> GtkShell::open_in_browser(const std::string& url) {
  auto done = std::make_shared<std::promise<std::optional<std::string>>>();
  auto answer = done->get_future();
  on_main_thread([this, url, done] {
    GError* error = nullptr;
    GdkAppLaunchContext* launch =
        state_->window != nullptr ? gdk_display_get_app_launch_context(gtk_widget_get_display(state_->window))
                                  : nullptr;
    gboolean opened = g_app_info_launch_default_for_uri(url.c_str(), G_APP_LAUNCH_CONTEXT(launch), &error);
    if (launch != nullptr) g_object_unref(launch);
    if (opened) return done->set_value(std::nullopt);
    std::string why = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    logger("shell")->error("Could not open a link in the browser: {}", why);
    done->set_value("Could not open the link in your browser (" + why +
                    "). Check that a default web browser is set, then try again.");
  });
  // A launcher that never returns must not hold the command forever; at exit the queued work
  // is dropped, which breaks the promise and ends the wait at once.
  if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    return "Your browser did not open the link within 20 seconds; try again, or check the default browser.";
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return "Zub is closing, so the link was not opened; open it again after the next start.";
  }
}

void GtkShell::restart() {
  on_main_thread([this] {
    state_->restart_requested = true;
    if (state_->app != nullptr) g_application_quit(G_APPLICATION(state_->app));
  });
}

void GtkShell::exit(int status) {
  on_main_thread([this, status] {
    state_->exit_status = status;
    if (state_->app != nullptr) g_application_quit(G_APPLICATION(state_->app));
  });
}

void GtkShell::terminate_web_process() {
  on_main_thread([this] {
    if (state_->view != nullptr) webkit_web_view_terminate_web_process(state_->view);
  });
}

std::string GtkShell::shell_version() const {
  return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
         std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version());
}

}  // namespace zub::shell::gtk
