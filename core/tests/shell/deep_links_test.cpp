#include "shell/deep_links.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace zub::shell {
namespace {

using nlohmann::json;

// The launch links are kept; the app reads them once it is up.
TEST(DeepLinkService, KeepsTheLaunchLinks) {
  testing::RecordingEmitter events;
  DeepLinkService links("zub", events);
  EXPECT_EQ(links.current(), nullptr);

  links.set_launch_arguments({"zub://auth-callback?token=t", "/home/user/file.txt"});
  EXPECT_EQ(links.current(), json::array({"zub://auth-callback?token=t"}));
  EXPECT_TRUE(events.events().empty());
}

// A launch with nothing usable leaves the list empty rather than holding junk.
TEST(DeepLinkService, LaunchWithJunkHasNoCurrentLinks) {
  testing::RecordingEmitter events;
  DeepLinkService links("zub", events);
  links.set_launch_arguments({"file:///tmp/x", "https://zub.example"});
  EXPECT_EQ(links.current(), nullptr);
}

// Each later launch becomes one event with its usable links; junk alone raises none and is
// logged without the argument itself, which could carry a token.
TEST(DeepLinkService, EmitsLaterLinksAndLogsJunk) {
  testing::LogCapture logs;
  testing::RecordingEmitter events;
  DeepLinkService links("zub", events);
  links.receive({"zub://calendar-connected", "zub://auth-callback?token=secret-token"});
  links.receive({"file:///tmp/secret-token"});

  auto emitted = events.events();
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_EQ(emitted[0].first, "deep-link://new-url");
  EXPECT_EQ(emitted[0].second, json::array({"zub://calendar-connected", "zub://auth-callback?token=secret-token"}));
  auto text = logs.text();
  EXPECT_NE(text.find("Ignored a launch argument that is not a zub:// link"), std::string::npos);
  EXPECT_EQ(text.find("secret-token"), std::string::npos);
}

}  // namespace
}  // namespace zub::shell
