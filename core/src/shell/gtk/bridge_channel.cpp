#include "shell/gtk/bridge_channel.h"

#include <string>

namespace zub::shell::gtk {
namespace {

// WebKit's origin allow-list format: a nullptr-terminated array of patterns.
constexpr const char* kAppOrigins[] = {"app://localhost/*", nullptr};
// Names the delivery function in the web inspector's sources and in exceptions.
constexpr const char* kDeliverySourceUri = "app://localhost/__zub/deliver-event.js";

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world != nullptr
          ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, kAppOrigins,
                                             nullptr)
          : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAppOrigins, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager takes its own reference when the script is added, so dropping this one
  // leaves the script installed.
  webkit_user_script_unref(script);
}

// A GVariant string must be UTF-8 without NUL bytes; JSON text from the core already is, so
// the copy into the variant is the only one on the usual path.
GVariant* utf8_variant(std::string_view text) {
  const char* end = nullptr;
  // Valid text is copied once into a NUL-terminated string; otherwise g_utf8_make_valid replaces
  // each invalid sequence with U+FFFD.
  if (g_utf8_validate_len(text.data(), text.size(), &end)) {
    return g_variant_new_string(std::string(text).c_str());
  }
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  GVariant* variant = g_variant_new_string(valid);
  g_free(valid);
  return variant;
}

}  // namespace

void install_bridge(WebKitUserContentManager* content, const PageConfig& page) {
  add_script(content, page_bridge_script(page), nullptr);
  add_script(content, isolated_bridge_script(), kBridgeWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
}

void deliver_event(WebKitWebView* view, std::string_view event, std::string_view payload_json) {
  GVariantBuilder arguments;
  // The a{sv} dictionary's keys become the named arguments event and payload of the called
  // function; the builder sinks each floating string variant.
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", utf8_variant(event));
  g_variant_builder_add(&arguments, "{sv}", "payload", utf8_variant(payload_json));
  const std::string_view body = deliver_event_body();
  webkit_web_view_call_async_javascript_function(view, body.data(), static_cast<gssize>(body.size()),
                                                 g_variant_builder_end(&arguments), kBridgeWorld,
                                                 kDeliverySourceUri, nullptr, nullptr, nullptr);
}

}  // namespace zub::shell::gtk
