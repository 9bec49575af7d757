#pragma once
// The web view's ends of the bridge: the two scripts and the core's message handler put into
// a view's content manager, and the one way host events reach the page.

#include <webkit2/webkit2.h>

#include <string_view>

#include "shell/bridge_scripts.h"

namespace zub::shell::gtk {

// Adds window.__ZUB__ to the page's world and the relay to the isolated world, both for the
// app's top frame only, and registers the core's message handler in the isolated world.
// The caller connects "script-message-with-reply-received::zub" to answer invoke requests.
void install_bridge(WebKitUserContentManager* content, const PageConfig& page);

// Hands one event to every page listener. Every event calls the same function in the isolated
// world with the name and the JSON text as arguments, so the engine compiles one program
// however many events a call sends; events arrive in the order they were delivered.
// Bytes of the payload that are not UTF-8 reach the page as U+FFFD. Main thread only.
void deliver_event(WebKitWebView* view, std::string_view event, std::string_view payload_json);

}  // namespace zub::shell::gtk
