// The web context and view settings the app's page runs with, and WebKit's own choices kept
// for comparing. No view and no web process are made, but WebKit's settings read GTK's, so it
// runs under a display of its own (xvfb-run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "shell/gtk/web_memory.h"

namespace zub::shell::gtk {
namespace {

struct Case {
  const char* name;
  WebMemory memory;
  // WebKit keeps one cache model for the whole program; nullopt: the one already in force.
  std::optional<WebKitCacheModel> cache_model;
  bool page_cache;
};

class WebMemoryChoices : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display; run under xvfb-run"; }
};

TEST_P(WebMemoryChoices, MakeTheContextAndSettingsThatFollowThem) {
  const Case& expected = GetParam();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* existing = webkit_web_context_get_default();
  const WebKitCacheModel in_force = webkit_web_context_get_cache_model(existing);
  WebKitWebContext* context = new_web_context(data, expected.memory);
  g_object_unref(data);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(webkit_web_context_get_cache_model(context), expected.cache_model.value_or(in_force));
  EXPECT_EQ(webkit_web_context_get_website_data_manager(context), data) << "the context must keep the app's data folders";
  g_object_unref(context);

  WebKitSettings* settings = webkit_settings_new();
  apply_web_memory(settings, expected.memory);
  EXPECT_EQ(webkit_settings_get_enable_page_cache(settings) != FALSE, expected.page_cache);
  g_object_unref(settings);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, WebMemoryChoices,
    ::testing::Values(Case{"lean", WebMemory::kLean, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER, false},
                      Case{"webkit_defaults", WebMemory::kWebKitDefaults, std::nullopt, true}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

TEST(WebMemoryFromEnvironment, KeepsWebKitsChoicesOnlyWhenAskedTo) {
  const struct {
    const char* value;
    WebMemory expected;
  } cases[] = {{nullptr, WebMemory::kLean}, {"default", WebMemory::kWebKitDefaults}, {"lean", WebMemory::kLean}, {"", WebMemory::kLean}};
  for (const auto& each : cases) {
    if (each.value == nullptr) {
      unsetenv("ZUB_WEBKIT_MEMORY");
    } else {
      setenv("ZUB_WEBKIT_MEMORY", each.value, 1);
    }
    EXPECT_EQ(web_memory_from_environment(), each.expected) << (each.value ? each.value : "(unset)");
  }
  unsetenv("ZUB_WEBKIT_MEMORY");
}

}  // namespace
}  // namespace zub::shell::gtk
