#include "lib/logging.h"

#include <gtest/gtest.h>

#include "shell/log.h"

namespace zub::logging {
namespace {

using spdlog::level::level_enum;

// ZUB_LOG directives become per-target levels; the catch-all debug directive is always the
// default; unreadable directives are set aside to be reported.
TEST(LogFilter, ReadsDirectivesAndAddsTheDebugCatchAll) {
  struct Case {
    const char* text;
    std::map<std::string, level_enum> targets;
    std::vector<std::string> rejected;
  };
  const Case cases[] = {
      {nullptr, {}, {}},
      {"", {}, {}},
      {"info", {}, {}},
      {"debug,call=trace", {{"call", level_enum::trace}}, {}},
      {" call = warn , shell=ERROR,", {{"call", level_enum::warn}, {"shell", level_enum::err}}, {}},
      {"call=off", {{"call", level_enum::off}}, {}},
      {"loud,call=shout,=info,shell=debug", {{"shell", level_enum::debug}}, {"loud", "call=shout", "=info"}},
  };
  for (const auto& c : cases) {
    auto filter = parse_filter(c.text);
    const char* shown = c.text != nullptr ? c.text : "(unset)";
    EXPECT_EQ(filter.default_level, level_enum::debug) << shown;
    EXPECT_EQ(filter.targets, c.targets) << shown;
    EXPECT_EQ(filter.rejected, c.rejected) << shown;
  }
}

// Once installed: targets follow their directive, all others log debug, and a second
// installation is refused.
TEST(LogInstall, AppliesTheFilterToEveryTargetAndInstallsOnce) {
  ASSERT_TRUE(install(parse_filter("info,call=warn")));
  EXPECT_TRUE(shell::logger("call")->should_log(level_enum::warn));
  EXPECT_FALSE(shell::logger("call")->should_log(level_enum::info));
  EXPECT_TRUE(shell::logger("shell")->should_log(level_enum::debug));
  EXPECT_FALSE(shell::logger("shell")->should_log(level_enum::trace));
  EXPECT_TRUE(spdlog::default_logger()->should_log(level_enum::debug));

  EXPECT_FALSE(install(parse_filter("trace")));
}

}  // namespace
}  // namespace zub::logging
