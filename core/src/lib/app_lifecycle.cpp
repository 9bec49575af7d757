#include "lib/app_lifecycle.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "call/call_commands.h"
#include "shell/log.h"
#include "shell/plugins.h"

namespace zub {

AppLifecycle::AppLifecycle(shell::ShellRuntime& runtime, shell::gtk::GtkShell& shell,
                           std::function<void()> close_voice_peers)
    : runtime_(runtime),
      shell_(shell),
      close_voice_peers_(std::move(close_voice_peers)),
      scheduler_(runtime.pool.get_executor()),
      exits_(
          shell::ExitHooks{
              .announce =
                  [&runtime](shell::ExitReason reason) {
                    runtime.events.emit("app-exit-requested",
                                        nlohmann::ordered_json{{"reason", shell::exit_reason_name(reason)}});
                  },
              .release = [this](std::function<void()> done) { release(std::move(done)); },
              .finish =
                  [&shell](bool restart, int status) {
                    if (restart) {
                      shell.restart();
                    } else {
                      shell.exit(status);
                    }
                  },
          },
          scheduler_) {}

void AppLifecycle::register_commands(bool automation) {
  shell::register_process(runtime_.commands, exits_, [this] {
    return hold_.held() || call::call_in_progress(runtime_.state);
  });
  shell::register_lifecycle_commands(runtime_.commands, exits_, hold_);
  if (automation) shell::register_crash_command(runtime_.commands, [this] { shell_.terminate_web_process(); });

  runtime_.request_exit = [this](shell::ExitReason reason) { exits_.request(reason); };
  runtime_.web_process_lost = [this](std::function<void()> reload) {
    // The page that held the restart is gone; the one that comes back recovers its call
    // from the journal and sets the hold again if it needs to.
    hold_.set(false);
    release([reload = std::move(reload)] {
      shell::logger("shell")->warn("Web view crashed: stopped the call and voice peers");
      reload();
    });
  };
}

void AppLifecycle::release(std::function<void()> done) {
  // Closing a voice peer waits on GStreamer, and stopping a call waits for its stream: the
  // blocking pool, never the main thread or the streaming pool.
  boost::asio::co_spawn(
      runtime_.blocking_pool,
      [this, done = std::move(done)]() -> boost::asio::awaitable<void> {
        shell::CommandContext context{runtime_.blocking_pool.get_executor(), runtime_.events, runtime_.state};
        co_await shell::release_call_and_peers(
            runtime_.commands, context, [this] { return call::call_in_progress(runtime_.state); },
            [this] {
              if (close_voice_peers_) close_voice_peers_();
            });
        done();
      },
      boost::asio::detached);
}

}  // namespace zub
