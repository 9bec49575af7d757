/*
 * Filters launch arguments down to links of the service's scheme through as_deep_link. The first
 * launch's links are stored under the mutex for current() to return later. A later launch's links
 * are not stored: they go out at once as one event.
 */
#include "shell/deep_links.h"

#include "shell/log.h"
#include "shell/url_rules.h"

namespace zub::shell {

std::vector<std::string> DeepLinkService::usable_links(const std::vector<std::string>& arguments) const {
  std::vector<std::string> links;
  for (const auto& argument : arguments) {
    if (auto link = as_deep_link(argument, scheme_)) {
      links.push_back(std::move(*link));
    } else {
      // The argument itself is not logged: a sign-in link carries a token.
      logger("shell")->warn("Ignored a launch argument that is not a {}:// link ({} characters)", scheme_,
                            argument.size());
    }
  }
  return links;
}

void DeepLinkService::set_launch_arguments(const std::vector<std::string>& arguments) {
  // Filtering and its warnings run before the lock is taken, so the mutex is held only for the
  // swap.
  auto links = usable_links(arguments);
  std::lock_guard lock(mutex_);
  launch_links_ = std::move(links);
}

void DeepLinkService::receive(const std::vector<std::string>& arguments) {
  auto links = usable_links(arguments);
  if (links.empty()) return;
  logger("shell")->info("Received {} deep link(s) from another launch", links.size());
  events_.emit(kNewDeepLinkEvent, links);
}

nlohmann::json DeepLinkService::current() const {
  std::lock_guard lock(mutex_);
  // An empty list becomes null rather than an empty array; two stored links give a two-element
  // JSON array.
  if (launch_links_.empty()) return nullptr;
  return launch_links_;
}

}  // namespace zub::shell
