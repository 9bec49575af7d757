#pragma once
// The plug-in services the UI reaches through invoke(), each registered as commands named
// "plugin:<service>|<operation>", plus the sign-in token commands.

#include <chrono>
#include <functional>

#include "config/app_config.h"
#include "shell/command.h"
#include "shell/deep_links.h"
#include "shell/exit_coordinator.h"
#include "shell/platform_services.h"
#include "shell/token_store.h"

namespace zub::shell {

// plugin:opener|open_url {url}: http, https and mailto only.
void register_opener(CommandTable& table, PlatformServices& platform);

// plugin:deep-link|get_current -> the launch links or null.
void register_deep_links(CommandTable& table, DeepLinkService& deep_links);

// plugin:process|restart; plugin:process|exit is registered but never granted to the UI.
// Both leave through `exits`, so the page saves first. While `busy` says true (a call in the
// core's slot, or the page's hold on a call still to be saved), a restart waits, checking
// every `poll`, so an update never cuts a call short.
void register_process(CommandTable& table, ExitCoordinator& exits, std::function<bool()> busy = nullptr,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(500));

// plugin:app|name, version, identifier, shell_version, bundle_type.
void register_app_info(CommandTable& table, const config::Identity& identity, PlatformServices& platform);

// auth_token_get -> string or null, auth_token_set {token}, auth_token_delete.
void register_auth_token(CommandTable& table, TokenStore& store);

}  // namespace zub::shell
