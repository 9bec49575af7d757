#include "lib/restart.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// A restart runs the installed app's current version when there is one, and never replays a
// zub:// link from the first launch (a sign-in link would sign in again, or fail as used).
TEST(RestartCommand, RunsTheCurrentVersionWithoutLinks) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<std::string> installed;
    std::string program;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {{"/build/zub"}, std::nullopt, "/proc/self/exe", {"/build/zub"}},
      {{"/build/zub", "--automation", "zub://auth-callback?token=t"}, std::nullopt, "/proc/self/exe",
       {"/build/zub", "--automation"}},
      {{"zub", "ZUB://calendar-connected", "--automation"}, "/d/zub/app/current/zub", "/d/zub/app/current/zub",
       {"/d/zub/app/current/zub", "--automation"}},
      {{}, std::nullopt, "/proc/self/exe", {"zub"}},
  };
  for (const auto& c : cases) {
    const auto command = restart_command(c.argv, c.installed);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.arguments, c.arguments);
  }
}

}  // namespace
}  // namespace zub
