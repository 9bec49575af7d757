#pragma once
// Everything the shell owns that does not depend on a platform: the command table, the
// managed state, the async pool the commands run on, the event hub and the set-up steps.
// A platform backend (gtk/) runs the window around it.

#include <boost/asio/thread_pool.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "shell/bridge_scripts.h"
#include "shell/command.h"
#include "shell/deep_links.h"
#include "shell/embedded_assets.h"
#include "shell/exit_coordinator.h"

namespace zub::shell {

// Hands events to whichever backend is attached; events emitted while none is are dropped.
class EventHub final : public EventEmitter {
 public:
  using Sink = std::function<void(std::string event, std::string payload_json)>;

  void attach(Sink sink);
  void detach();
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;

 private:
  std::mutex mutex_;  // guards sink_; taken alone
  Sink sink_;
};

// The generated application context: what the shell needs to open the app.
struct ShellContext {
  config::Identity identity;
  config::WindowConfig window;
  config::PluginConfig plugins;
  const EmbeddedAssetTable* assets = nullptr;
  PageConfig page;
  std::vector<std::string> arguments;  // argv, program name first
};

struct ShellRuntime {
  explicit ShellRuntime(std::size_t pool_threads = 4, std::size_t blocking_threads = 4)
      : pool(pool_threads), blocking_pool(blocking_threads) {}

  CommandTable commands;
  StateRegistry state;
  EventHub events;
  boost::asio::thread_pool pool;           // commands and the streaming tasks
  boost::asio::thread_pool blocking_pool;  // commands added with add_blocking
  DeepLinkService deep_links{std::string(config::plugins().deep_link_scheme), events};
  // Run once the application exists, in the order added.
  std::vector<std::function<void(StateRegistry&)>> setup_steps;
  // Set by the host before the shell runs; the backend calls them on its main thread.
  // Every way the window or the desktop asks the app to quit (unset: quit at once).
  std::function<void(ExitReason)> request_exit;
  // The web process has died; `reload` brings the page back once the host has cleaned up
  // after it (unset: reload at once). `reload` may be called from any thread.
  std::function<void(std::function<void()> reload)> web_process_lost;
};

}  // namespace zub::shell
