#pragma once
// The JavaScript halves of the bridge.
//
// The page's script sees only window.__ZUB__ = { invoke, listen, config }. The handler that
// reaches the core lives in an isolated script world, injected into the app's top frame
// only, and relays between the page and the core with window.postMessage.

#include <string>
#include <string_view>

#include "config/app_config.h"

namespace zub::shell {

inline constexpr const char* kBridgeWorld = "zub-bridge";
inline constexpr const char* kBridgeHandler = "zub";

struct PageConfig {
  config::ServiceUrls urls;
  std::string platform;  // "linux"
  std::string arch;      // "x86_64"
  std::string version;   // "0.4.2"
};

// Defines window.__ZUB__ in the page's main world, with `config` frozen inside it.
std::string page_bridge_script(const PageConfig& config);

// Runs in the isolated world: forwards invoke requests to the core and replies and events back.
std::string isolated_bridge_script();

// The body of the one function, called in the isolated world with the arguments `event` (its
// name) and `payload` (its JSON text), that hands an event to every page listener. The text
// never changes, so the engine compiles it once.
std::string_view deliver_event_body();

}  // namespace zub::shell
