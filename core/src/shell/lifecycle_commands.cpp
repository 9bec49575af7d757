/*
 * Registers the page's lifecycle commands. app_exit_ready tells the ExitCoordinator the page has
 * saved. call_hold_set sets the CallHold that the update restart waits on. debug_crash_web_view
 * runs a crash callback supplied by the caller. release_call_and_peers is the shared teardown: it
 * calls the table's own stop_call handler and then closes the voice peers, each in its own try, so
 * one failing never skips the other.
 */
#include "shell/lifecycle_commands.h"

#include "shell/log.h"

namespace zub::shell {

using boost::asio::awaitable;
using nlohmann::json;

void register_lifecycle_commands(CommandTable& table, ExitCoordinator& exits, CallHold& hold) {
  table.add("app_exit_ready", [&exits](json, CommandContext) -> awaitable<CommandOutcome> {
    exits.page_ready();
    co_return CommandOutcome::ok(nullptr);
  });
  table.add("call_hold_set", [&hold](json args, CommandContext) -> awaitable<CommandOutcome> {
    auto held = args.find("held");
    // held must be a JSON boolean. For example, {"held": "yes"} or a missing key returns the error
    // and leaves the hold as it was.
    if (held == args.end() || !held->is_boolean()) {
      co_return CommandOutcome::error("Missing argument held: pass true while a call is to be saved, false after.");
    }
    hold.set(held->get<bool>());
    co_return CommandOutcome::ok(nullptr);
  });
}

void register_crash_command(CommandTable& table, std::function<void()> crash_web_view) {
  table.add("debug_crash_web_view", [crash = std::move(crash_web_view)](json, CommandContext) -> awaitable<CommandOutcome> {
    logger("shell")->warn("Ending the web process at the test's request");
    crash();
    co_return CommandOutcome::ok(nullptr);
  });
}

awaitable<void> release_call_and_peers(const CommandTable& table, CommandContext context,
                                       std::function<bool()> call_in_progress,
                                       std::function<void()> close_voice_peers) {
  const CommandHandler* stop_call = table.find("stop_call");
  // stop_call runs only if it is registered, call_in_progress is a non-empty function, and that
  // function returns true. It gets an empty object as its arguments.
  if (stop_call != nullptr && call_in_progress && call_in_progress()) {
    try {
      auto outcome = co_await (*stop_call)(json::object(), context);
      if (!outcome.is_ok()) logger("shell")->warn("The call could not be stopped: {}", outcome.error_message());
    } catch (const std::exception& error) {
      logger("shell")->error("The call could not be stopped: {}", error.what());
    }
  }
  if (close_voice_peers) {
    try {
      close_voice_peers();
    } catch (const std::exception& error) {
      logger("shell")->error("The voice connection could not be closed: {}", error.what());
    }
  }
}

}  // namespace zub::shell
