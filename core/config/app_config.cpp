#include "config/app_config.h"

#include <algorithm>
#include <array>

#include "zub_build_settings.h"

namespace zub::config {
namespace {

constexpr Identity kIdentity{
    .product_name = "Zub",
    .version = ZUB_BUILD_VERSION,
    .identifier = "com.zub.app",
    .description = "Zub - AI-powered sales call assistant",
    .package_name = "zub-desktop",
};

constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = "Zub",
    .content_url = "index.html",
    .width = 1200,
    .height = 800,
    .min_width = 900,
    .min_height = 600,
    .centered = true,
    .fullscreen = false,
};

constexpr PluginConfig kPlugins{
    .deep_link_scheme = "zub",
    .opener_open = true,
    .updater_endpoint_path = "/api/releases/{{target}}/{{arch}}/{{current_version}}",
    .updater_pubkey = ZUB_BUILD_UPDATE_PUBKEY,
};

// Everything the main window's UI may invoke. A registered command missing from here is
// refused; notably the process exit operation is registered but never granted.
constexpr std::array<std::string_view, 5> kApplication{
    "plugin:app|name", "plugin:app|version", "plugin:app|shell_version", "plugin:app|identifier",
    "plugin:app|bundle_type"};
// Listening happens inside the page's bridge; these names stay granted for UI code that emits.
constexpr std::array<std::string_view, 4> kEvents{"plugin:event|listen", "plugin:event|unlisten",
                                                  "plugin:event|emit", "plugin:event|emit_to"};
constexpr std::array<std::string_view, 1> kDeepLinks{"plugin:deep-link|get_current"};
constexpr std::array<std::string_view, 1> kOpener{"plugin:opener|open_url"};
constexpr std::array<std::string_view, 6> kUpdater{
    "plugin:updater|check", "plugin:updater|download", "plugin:updater|install",
    "plugin:updater|download_and_install", "plugin:updater|mark_healthy", "plugin:updater|failed_version"};
constexpr std::array<std::string_view, 1> kProcess{"plugin:process|restart"};
constexpr std::array<std::string_view, 10> kCallCommands{
    "start_call", "stop_call", "pause_call", "resume_call", "get_audio_devices", "other_side_support",
    "journal_note", "journal_list", "journal_read", "journal_mark_saved"};
// The realtime voice peer of practice calls (the web view has no WebRTC of its own).
constexpr std::array<std::string_view, 5> kVoicePeer{
    "voice_peer_create_offer", "voice_peer_set_answer", "voice_peer_send", "voice_peer_set_microphone",
    "voice_peer_close"};
// The bearer token lives in the system keyring rather than in web storage.
constexpr std::array<std::string_view, 3> kAuthToken{"auth_token_get", "auth_token_set",
                                                     "auth_token_delete"};

// Saving where the user chose through the desktop's save dialog, and nowhere else.
constexpr std::array<std::string_view, 2> kSaveFile{"save_file_dialog", "write_chosen_file"};

// Quitting, restarting and a crashed web view: the page saves first and holds the update
// restart while a call is to be saved. debug_crash_web_view is registered only under
// --automation, so elsewhere it is refused as unknown.
constexpr std::array<std::string_view, 3> kLifecycle{"app_exit_ready", "call_hold_set", "debug_crash_web_view"};

const std::array<GrantedArea, 11> kGranted{{
    {"application", kApplication},
    {"events", kEvents},
    {"deep links", kDeepLinks},
    {"shell", kOpener},
    {"updater", kUpdater},
    {"process", kProcess},
    {"call", kCallCommands},
    {"sign-in", kAuthToken},
    {"save file", kSaveFile},
    {"voice", kVoicePeer},
    {"lifecycle", kLifecycle},
}};

std::string env_or(const char* (*getenv)(const char*), const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

}  // namespace

const Identity& identity() { return kIdentity; }
const WindowConfig& main_window() { return kMainWindow; }
const PluginConfig& plugins() { return kPlugins; }
std::span<const GrantedArea> granted_operations() { return kGranted; }

bool is_granted(std::string_view command) {
  return std::any_of(kGranted.begin(), kGranted.end(), [command](const GrantedArea& area) {
    return std::find(area.commands.begin(), area.commands.end(), command) != area.commands.end();
  });
}

std::string updater_endpoint_template(std::string_view service_url) {
  while (!service_url.empty() && service_url.back() == '/') service_url.remove_suffix(1);
  return std::string(service_url) + std::string(kPlugins.updater_endpoint_path);
}

ServiceUrls default_service_urls() {
  return {ZUB_BUILD_SERVICE_URL, ZUB_BUILD_REALTIME_URL, ZUB_BUILD_CALENDAR_URL};
}

ServiceUrls effective_service_urls(const char* (*getenv)(const char*)) {
  return {
      env_or(getenv, "ZUB_SERVICE_URL", ZUB_BUILD_SERVICE_URL),
      env_or(getenv, "ZUB_REALTIME_URL", ZUB_BUILD_REALTIME_URL),
      env_or(getenv, "ZUB_CALENDAR_URL", ZUB_BUILD_CALENDAR_URL),
  };
}

}  // namespace zub::config
