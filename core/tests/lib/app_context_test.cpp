#include "lib/app_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub {
namespace {

const char* no_environment(const char*) { return nullptr; }

const char* service_override(const char* name) {
  return std::string_view(name) == "ZUB_SERVICE_URL" ? "http://127.0.0.1:9999" : nullptr;
}

// "<p>hi</p>" compressed with Brotli.
const std::uint8_t kIndexBrotli[] = {0x0b, 0x04, 0x80, 0x3c, 0x70, 0x3e, 0x68, 0x69, 0x3c, 0x2f, 0x70, 0x3e, 0x03};

const shell::EmbeddedAsset kGoodAssets[] = {{"/index.html", "text/html", kIndexBrotli, 9}};
const shell::EmbeddedAssetTable kGood{kGoodAssets, ""};
const shell::EmbeddedAsset kNoIndexAssets[] = {{"/icon.svg", "image/svg+xml", kIndexBrotli, 9}};
const shell::EmbeddedAssetTable kNoIndex{kNoIndexAssets, ""};

// The context carries the configuration, the arguments and the effective service URLs.
TEST(AppContext, CarriesConfigurationAndOverrides) {
  auto context = build_context({&kGood, {"zub", "zub://auth-callback"}, service_override});
  EXPECT_EQ(context.identity.identifier, "com.zub.app");
  EXPECT_EQ(context.window.width, 1200);
  EXPECT_EQ(context.arguments, (std::vector<std::string>{"zub", "zub://auth-callback"}));
  EXPECT_EQ(context.page.urls.service_url, "http://127.0.0.1:9999");
  EXPECT_EQ(context.page.version, ZUB_PROJECT_VERSION);
  EXPECT_EQ(context.page.platform, "linux");
  EXPECT_FALSE(context.page.arch.empty());
}

TEST(AppContext, RefusesAnEmbeddedUiWithoutIndex) {
  EXPECT_THROW(build_context({&kNoIndex, {"zub"}, no_environment}), std::runtime_error);
}

// Building on the large-stack thread hands the context back to the caller.
TEST(AppContext, GeneratesTheContextOnItsOwnThread) {
  auto context = generate_context({&kGood, {"zub"}, no_environment});
  EXPECT_EQ(context.identity.product_name, "Zub");
}

// A failed build ends the process with status 101 and one line on standard error.
TEST(AppContextDeathTest, ExitsWith101WhenBuildingFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(generate_context({&kNoIndex, {"zub"}, no_environment}), ::testing::ExitedWithCode(101),
              "The generated application context failed during creation: the embedded UI has no /index.html");
}

}  // namespace
}  // namespace zub
