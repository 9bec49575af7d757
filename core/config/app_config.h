#pragma once
// The host's configuration, compiled in: who the app is, its window, its plug-in services
// and the operations the UI may call. There is no configuration file at run time.

#include <span>
#include <string>
#include <string_view>

namespace zub::config {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // also the GtkApplication id and the D-Bus name
  std::string_view description;
  std::string_view package_name;
};

struct WindowConfig {
  std::string_view label;
  std::string_view title;        // shown until the document sets its own
  std::string_view content_url;  // relative to the embedded assets
  int width;
  int height;
  int min_width;
  int min_height;
  bool centered;
  bool fullscreen;
};

struct PluginConfig {
  std::string_view deep_link_scheme;        // zub://… opens the app
  bool opener_open;                         // the UI may open URLs in the default browser
  std::string_view updater_endpoint_path;   // appended to the service base URL
  std::string_view updater_pubkey;          // Base64 minisign public key (build setting)
};

// One group of the granted-operations table: the commands the main window's UI may invoke.
struct GrantedArea {
  std::string_view area;
  std::span<const std::string_view> commands;
};

// The effective addresses the UI talks to: build settings, overridable from the environment.
struct ServiceUrls {
  std::string service_url;
  std::string realtime_url;
  std::string calendar_url;
};

const Identity& identity();
const WindowConfig& main_window();
const PluginConfig& plugins();
std::span<const GrantedArea> granted_operations();

// True when `command` appears in the granted-operations table.
bool is_granted(std::string_view command);

// The update endpoint with placeholders unfilled, for the given service base URL.
std::string updater_endpoint_template(std::string_view service_url);

// Build-time defaults.
ServiceUrls default_service_urls();

// Build-time defaults with ZUB_SERVICE_URL, ZUB_REALTIME_URL and ZUB_CALENDAR_URL applied.
// `getenv` is a parameter so tests can supply their own environment.
ServiceUrls effective_service_urls(const char* (*getenv)(const char*));

}  // namespace zub::config
