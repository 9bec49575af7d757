/*
 * Builds the argv for a restart. The program is the installed executable when one is given,
 * otherwise /proc/self/exe. Every argument after argv[0] that starts with zub: is dropped.
 */
#include "lib/restart.h"

#include <algorithm>
#include <cctype>

namespace zub {
namespace {

bool is_deep_link(const std::string& argument) {
  constexpr std::string_view kScheme = "zub:";
  if (argument.size() < kScheme.size()) return false;
  // Compares only the first four characters, folding the argument to lower case, so "ZUB:call/1"
  // also counts as a link.
  return std::equal(kScheme.begin(), kScheme.end(), argument.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

RestartCommand restart_command(const std::vector<std::string>& arguments,
                               const std::optional<std::string>& installed_current) {
  RestartCommand command;
  command.program = installed_current.value_or("/proc/self/exe");
  command.arguments.push_back(installed_current.value_or(arguments.empty() ? "zub" : arguments.front()));
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (!is_deep_link(arguments[i])) command.arguments.push_back(arguments[i]);
  }
  return command;
}

}  // namespace zub
