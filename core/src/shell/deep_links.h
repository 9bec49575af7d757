#pragma once
// The deep-link service: remembers the zub:// links the app was launched with and turns
// each later link (forwarded from a second launch) into a "deep-link://new-url" event.

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "shell/event_emitter.h"

namespace zub::shell {

inline constexpr const char* kNewDeepLinkEvent = "deep-link://new-url";

class DeepLinkService {
 public:
  DeepLinkService(std::string scheme, EventEmitter& events) : scheme_(std::move(scheme)), events_(events) {}

  // Keeps the usable links among the first launch's arguments; the rest are logged and dropped.
  void set_launch_arguments(const std::vector<std::string>& arguments);

  // Emits one event with the usable links of a later launch, if there are any.
  void receive(const std::vector<std::string>& arguments);

  // The launch links as a JSON array, or null when the app was launched without one.
  nlohmann::json current() const;

 private:
  std::vector<std::string> usable_links(const std::vector<std::string>& arguments) const;

  std::string scheme_;
  EventEmitter& events_;
  mutable std::mutex mutex_;  // guards launch_links_; taken alone
  std::vector<std::string> launch_links_;
};

}  // namespace zub::shell
