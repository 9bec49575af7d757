// The web process's memory choices; why each one is made is said where it is set.

#include "shell/gtk/web_memory.h"

namespace zub::shell::gtk {
namespace {

// The web process holds 70 to 80 MiB of its own (anonymous) memory through a call. Past a
// third of this limit (WebKit's conservative fraction, ~42 MB) it releases at every poll (30 s)
// what it can without harming the page: caches that refill, free malloc pages handed back.
// Past 60 % (~77 MB) it does so urgently, with a full garbage collection. Measured over a
// 20-minute call beside the same build with WebKit's defaults: the web process grew 4.1
// against 6.9 MiB and ended 7 MiB smaller, with no slower key presses. Nothing is ever killed:
// the kill threshold stays unset.
constexpr guint kMemoryLimitMb = 128;
constexpr double kConservativeFraction = 0.33;
constexpr double kStrictFraction = 0.6;

}  // namespace

WebMemory web_memory_from_environment() {
  return g_strcmp0(g_getenv("ZUB_WEBKIT_MEMORY"), "default") == 0 ? WebMemory::kWebKitDefaults : WebMemory::kLean;
}

WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data, WebMemory memory) {
  if (memory == WebMemory::kWebKitDefaults) return webkit_web_context_new_with_website_data_manager(data);

  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kMemoryLimitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, kConservativeFraction);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, kStrictFraction);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                  "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  // Every resource comes from the app's own embedded assets or the service's API: a memory
  // cache of decoded resources for revisits buys nothing and holds memory for the whole run.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void apply_web_memory(WebKitSettings* settings, WebMemory memory) {
  if (memory == WebMemory::kWebKitDefaults) return;
  // The app is one page; the page cache would only keep a finished page alive after a reload.
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

}  // namespace zub::shell::gtk
