#include "lib/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "call/call_commands.h"
#include "lib/app_context.h"
#include "lib/embedded_ui.h"
#include "lib/logging.h"
#include "shell/gtk/gtk_save_dialog.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/secret_service_store.h"
#include "shell/log.h"
#include "shell/plugins.h"
#include "voice/gst/gst_voice_peer.h"
#include "voice/voice_commands.h"

namespace zub {
namespace {

const char* environment(const char* name) { return std::getenv(name); }

}  // namespace

int run(int argc, char** argv) {
  // 1. Logging, before anything can log.
  if (!logging::install(logging::parse_filter(std::getenv("ZUB_LOG")))) fatal("Unable to install global subscriber");

  // 2. The shell with its defaults.
  shell::ShellRuntime runtime;
  shell::gtk::GtkShell shell(runtime);

  // 3. Plug-in services, in this order: open links, deep links, updater, process. The updater
  // service arrives with the update flow; its operations are already granted.
  shell::register_opener(runtime.commands, shell);
  shell::register_deep_links(runtime.commands, runtime.deep_links);
  shell::register_process(runtime.commands, shell);
  shell::register_app_info(runtime.commands, config::identity(), shell);

  // 4. The commands.
  call::register_call_commands(runtime.commands);
  voice::register_voice_commands(runtime.commands, voice::gst::make_gst_voice_peer);
  shell::FallbackTokenStore tokens(
      std::make_unique<shell::gtk::SecretServiceTokenStore>(),
      std::make_unique<shell::FileTokenStore>(shell::user_data_dir(environment) / "auth-token"));
  shell::register_auth_token(runtime.commands, tokens);
  shell::gtk::GtkSaveDialog save_dialog;
  shell::ChosenPath chosen_path;
  shell::register_save_dialog(runtime.commands, save_dialog, chosen_path);

  // 5. The set-up step, run once the application exists.
  runtime.setup_steps.emplace_back([](shell::StateRegistry& state) {
    call::register_call_state(state);
    shell::logger("zub")->info("Zub desktop app initialized");
  });

  // 6. The generated context, on a thread with room for a large build.
  ContextInputs inputs{&embedded_ui(), std::vector<std::string>(argv, argv + argc), environment};
  const shell::ShellContext context = generate_context(inputs);

  // 7 and 9. The event loop, until the app quits.
  auto result = shell.run(context);
  save_dialog.abandon();
  runtime.pool.stop();
  runtime.pool.join();
  if (result.error) fatal("error while running Zub desktop application: " + *result.error);

  if (result.restart) {
    shell::logger("zub")->info("Starting again with the same arguments");
    std::fflush(stdout);
    ::execv("/proc/self/exe", argv);
    shell::logger("zub")->error("Could not restart Zub: {}. Start it again from the desktop.", std::strerror(errno));
    return 1;
  }
  return result.status;
}

}  // namespace zub
