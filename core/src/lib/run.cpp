#include "lib/run.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "call/call_commands.h"
#include "lib/app_context.h"
#include "lib/app_lifecycle.h"
#include "lib/embedded_ui.h"
#include "lib/logging.h"
#include "shell/gtk/gtk_save_dialog.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/secret_service_store.h"
#include "shell/log.h"
#include "shell/plugins.h"
#include "voice/gst/gst_voice_peer.h"
#include "voice/voice_commands.h"
#include "shell/updater/updater_service.h"
#include "lib/restart.h"

namespace zub {
namespace {

const char* environment(const char* name) { return std::getenv(name); }

bool has_argument(int argc, char** argv, std::string_view wanted) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == wanted) return true;
  }
  return false;
}

std::string machine_arch() {
  utsname names{};
  return uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

shell::updater::UpdaterConfig updater_config(const std::optional<shell::updater::InstalledLayout>& layout) {
  shell::updater::UpdaterConfig updater;
  updater.endpoint = config::updater_endpoint_template(config::effective_service_urls(environment).service_url);
  // Like the service URL, the key can be set for a development or test run; an empty key
  // switches updating off, it never switches verification off.
  const char* pubkey = environment("ZUB_UPDATE_PUBKEY");
  updater.pubkey = pubkey != nullptr && *pubkey != '\0' ? pubkey : std::string(config::plugins().updater_pubkey);
  updater.arch = machine_arch();
  updater.current_version = std::string(config::identity().version);
  if (const char* from = environment("ZUB_FELL_BACK_FROM"); from != nullptr) updater.failed_version = from;
  updater.layout = layout;
  return updater;
}

}  // namespace

int run(int argc, char** argv) {
  // 1. Logging, before anything can log.
  if (!logging::install(logging::parse_filter(std::getenv("ZUB_LOG")))) fatal("Unable to install global subscriber");

  // 2. The shell with its defaults.
  shell::ShellRuntime runtime;
  shell::gtk::GtkShell shell(runtime);

  // 3. Plug-in services, in this order: open links, deep links, updater; the process service
  //    comes with the app's life cycle below.
  std::error_code no_path;
  const auto executable = std::filesystem::canonical("/proc/self/exe", no_path);
  const auto layout = shell::updater::detect_layout(executable);
  shell::updater::UpdaterService updater(updater_config(layout));
  shell::register_opener(runtime.commands, shell);
  shell::register_deep_links(runtime.commands, runtime.deep_links);
  shell::updater::register_updater(runtime.commands, updater);
  shell::register_app_info(runtime.commands, config::identity(), shell);

  // 4. The commands, and the one way out every quit path takes.
  call::register_call_commands(runtime.commands);
  auto voice_peers = voice::register_voice_commands(runtime.commands, voice::gst::make_gst_voice_peer);
  AppLifecycle lifecycle(runtime, shell, [voice_peers] { voice_peers->close_all(); });
  lifecycle.register_commands(has_argument(argc, argv, "--automation"));
  // A quit must not wait for an update check or download on a slow network.
  runtime.request_exit = [request = runtime.request_exit, &updater](shell::ExitReason reason) {
    updater.cancel();
    request(reason);
  };
  shell::FallbackTokenStore tokens(
      std::make_unique<shell::gtk::SecretServiceTokenStore>(),
      std::make_unique<shell::FileTokenStore>(shell::user_data_dir(environment) / "auth-token"));
  shell::register_auth_token(runtime.commands, tokens);
  shell::gtk::GtkSaveDialog save_dialog;
  shell::ChosenPath chosen_path;
  shell::register_save_dialog(runtime.commands, save_dialog, chosen_path);

  // 5. The set-up step, run once the application exists.
  runtime.setup_steps.emplace_back([&layout](shell::StateRegistry& state) {
    shell::logger("zub")->info("Running Zub {} {}", config::identity().version,
                               layout ? "installed in " + layout->app_root.string() : std::string("(development build)"));
    if (const char* from = std::getenv("ZUB_FELL_BACK_FROM"); from != nullptr && *from != '\0') {
      shell::logger("zub")->warn("Version {} did not start twice, so Zub {} started instead", from,
                                 config::identity().version);
    }
    if (layout) {
      for (const auto& removed : shell::updater::tidy_layout(*layout, std::string(config::identity().version))) {
        shell::logger("updater")->info("Removed {} from {}", removed, layout->app_root.string());
      }
    }
    call::register_call_state(state);
    shell::logger("zub")->info("Zub desktop app initialized");
  });

  // 6. The generated context, on a thread with room for a large build.
  ContextInputs inputs{&embedded_ui(), std::vector<std::string>(argv, argv + argc), environment};
  const shell::ShellContext context = generate_context(inputs);

  // 7 and 9. The event loop, until the app quits.
  if (auto reason = updater.disabled_reason()) shell::logger("updater")->info("Updates are off: {}", *reason);
  auto result = shell.run(context);
  save_dialog.abandon();
  updater.cancel();
  // A call may still run (Ctrl+Q or the window closed mid-call): stop it and let its capture
  // thread finish before the pools go, since its audio queue belongs to the async pool.
  if (!call::stop_calls_at_exit(runtime.state, std::chrono::seconds(3))) {
    shell::logger("zub")->warn("A capture thread was still running at exit");
  }
  runtime.pool.stop();
  runtime.pool.join();
  runtime.blocking_pool.stop();
  runtime.blocking_pool.join();
  if (result.error) fatal("error while running Zub desktop application: " + *result.error);

  if (result.restart) {
    // The installed app restarts into whatever version is current now (an update's), never
    // replaying the launch's zub:// link.
    const auto command = restart_command(
        std::vector<std::string>(argv, argv + argc),
        layout ? std::optional<std::string>(layout->current_executable().string()) : std::nullopt);
    shell::logger("zub")->info("Starting again with the same arguments");
    std::fflush(stdout);
    std::vector<char*> restart_argv;
    for (const auto& argument : command.arguments) restart_argv.push_back(const_cast<char*>(argument.c_str()));
    restart_argv.push_back(nullptr);
    ::execv(command.program.c_str(), restart_argv.data());
    // The new version could not be started: start this one again rather than leave the user
    // with no app.
    shell::logger("zub")->error("Could not start {}: {}; starting this version again", command.program,
                                std::strerror(errno));
    std::fflush(stdout);
    const auto same = restart_command(std::vector<std::string>(argv, argv + argc), std::nullopt);
    std::vector<char*> same_argv;
    for (const auto& argument : same.arguments) same_argv.push_back(const_cast<char*>(argument.c_str()));
    same_argv.push_back(nullptr);
    ::execv(same.program.c_str(), same_argv.data());
    shell::logger("zub")->error("Could not restart Zub: {}. Start it again from the desktop.", std::strerror(errno));
    return 1;
  }
  return result.status;
}

}  // namespace zub
