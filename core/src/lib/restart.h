#pragma once
// What a restart runs: the installed app's current version when the app runs from the
// installed layout (so an update takes effect), otherwise this executable again; with the
// launch arguments minus any zub:// link, so a sign-in link is never replayed.

#include <optional>
#include <string>
#include <vector>

namespace zub {

struct RestartCommand {
  std::string program;
  std::vector<std::string> arguments;  // argv, program name first
};

// `arguments` is the original argv; `installed_current` the installed layout's
// app/current/zub when there is one.
RestartCommand restart_command(const std::vector<std::string>& arguments,
                               const std::optional<std::string>& installed_current);

}  // namespace zub
