/*
 * Checks the app's fixed configuration: which commands the UI may call, the product identity and
 * main window, the updater endpoint built from a service URL, and how environment values override
 * the default service URLs. The environment is read through a lookup function passed in, so the
 * test supplies its own instead of changing the process environment.
 */
#include "config/app_config.h"

#include <gtest/gtest.h>

#include <set>

namespace zub::config {
namespace {

// Every operation the UI relies on is granted; leaving the app from the UI is not.
TEST(GrantedOperations, CoverWhatTheUiCallsAndNothingElse) {
  const char* granted[] = {
      "plugin:opener|open_url", "plugin:deep-link|get_current", "plugin:process|restart",
      "plugin:app|name",        "plugin:app|version",           "plugin:app|identifier",
      "plugin:app|shell_version", "plugin:updater|check",       "plugin:updater|download_and_install",
      "plugin:updater|mark_healthy", "plugin:updater|failed_version", "start_call", "stop_call", "pause_call",
      "resume_call",            "get_audio_devices",            "other_side_support",  "auth_token_get",
      "auth_token_set",         "auth_token_delete",            "voice_peer_create_offer",
      "voice_peer_set_answer",  "voice_peer_send",              "voice_peer_set_microphone",
      "voice_peer_close",       "app_exit_ready",               "call_hold_set",
  };
  for (const char* command : granted) EXPECT_TRUE(is_granted(command)) << command;
  // Near misses must fail: the empty name and the trailing space show that matching is exact, with
  // no trimming or prefix match.
  for (const char* command : {"plugin:process|exit", "plugin:opener|open_path", "", "start_call "}) {
    EXPECT_FALSE(is_granted(command)) << command;
  }

  // insert reports false in .second for a name already seen, so a command listed under two areas,
  // or twice in one, fails here.
  std::set<std::string_view> seen;
  for (const auto& area : granted_operations()) {
    for (auto command : area.commands) EXPECT_TRUE(seen.insert(command).second) << "listed twice: " << command;
  }
}

TEST(AppConfig, DescribesTheAppAndItsWindow) {
  EXPECT_EQ(identity().product_name, "Zub");
  EXPECT_EQ(identity().version, ZUB_PROJECT_VERSION);
  EXPECT_EQ(identity().identifier, "com.zub.app");
  EXPECT_EQ(identity().package_name, "zub-desktop");
  const auto& window = main_window();
  EXPECT_EQ(window.title, "Zub");
  // Comparing pairs makes one failure show both dimensions at once.
  EXPECT_EQ(std::make_pair(window.width, window.height), std::make_pair(1200, 800));
  EXPECT_EQ(std::make_pair(window.min_width, window.min_height), std::make_pair(900, 600));
  EXPECT_TRUE(window.centered);
  EXPECT_EQ(plugins().deep_link_scheme, "zub");
}

TEST(AppConfig, BuildsTheUpdateEndpointFromTheServiceUrl) {
  // The service URL already ends in a slash, and the result keeps exactly one slash before api,
  // not two.
  EXPECT_EQ(updater_endpoint_template("https://api.zub.example/"),
            "https://api.zub.example/api/releases/{{target}}/{{arch}}/{{current_version}}");
}

// Run-time overrides replace the build defaults one by one; empty values do not count.
TEST(AppConfig, AppliesServiceUrlOverrides) {
  // Unary + turns the captureless lambda into a plain function pointer.
  auto env = +[](const char* name) -> const char* {
    if (std::string_view(name) == "ZUB_SERVICE_URL") return "http://127.0.0.1:5555";
    // An empty value counts as unset, so calendar_url keeps its default below.
    if (std::string_view(name) == "ZUB_CALENDAR_URL") return "";
    // nullptr stands for a variable that is not set at all.
    return nullptr;
  };
  auto defaults = default_service_urls();
  auto urls = effective_service_urls(env);
  EXPECT_EQ(urls.service_url, "http://127.0.0.1:5555");
  EXPECT_EQ(urls.realtime_url, defaults.realtime_url);
  EXPECT_EQ(urls.calendar_url, defaults.calendar_url);
  // Pinning the default shows that the override on service_url really differs from it.
  EXPECT_EQ(defaults.service_url, "http://127.0.0.1:47800");
}

}  // namespace
}  // namespace zub::config
