#pragma once
// How much memory WebKit keeps for the app's one page. WebKit's defaults suit a browser: a
// memory cache sized for many sites, earlier pages kept for going back, and a memory-pressure
// limit of the machine's whole memory, so its processes only release what they hold once the
// machine runs short. The app is one page that never navigates away and may stay open through
// a two-hour call, so its web process is told to release caches, collect and return freed
// memory once it passes a modest size instead.

#include <webkit2/webkit2.h>

namespace zub::shell::gtk {

enum class WebMemory {
  kLean,            // the app's own: document-viewer caches, no page cache, an early pressure limit
  kWebKitDefaults,  // WebKit's own choices, for comparing (ZUB_WEBKIT_MEMORY=default)
};

// kWebKitDefaults when ZUB_WEBKIT_MEMORY=default, kLean otherwise.
WebMemory web_memory_from_environment();

// A web context on `data` whose web processes follow `memory`.
WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data, WebMemory memory);

// The view settings that follow `memory` (the page cache).
void apply_web_memory(WebKitSettings* settings, WebMemory memory);

}  // namespace zub::shell::gtk
