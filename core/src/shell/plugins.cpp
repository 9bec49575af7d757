/*
 * Registers the plug-in commands the page calls. They cover opening links in the browser, the
 * current deep link, restart and exit through the ExitCoordinator, constant app facts, and
 * reading, writing and deleting the sign-in token. Handlers that can block, such as the browser
 * launch and the keyring calls that may wait on a prompt, use add_blocking. Token results go
 * through token_outcome, which logs and reports any failure.
 */
#include "shell/plugins.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "shell/log.h"
#include "shell/url_rules.h"

namespace zub::shell {
namespace {

using boost::asio::awaitable;
using nlohmann::json;

// Measured in bytes of the UTF-8 text, as std::string::size counts them.
constexpr std::size_t kMaxTokenLength = 16 * 1024;

// The text argument `name`, or null when it is missing or not a text.
const std::string* text_argument(const json& args, const char* name) {
  auto it = args.find(name);
  // The pointer points into args and is valid only while args lives.
  return it != args.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The value is captured when the command is registered. For example, shell_version is read once at
// registration, not on each call.
CommandHandler constant(json value) {
  return [value = std::move(value)](json, CommandContext) -> awaitable<CommandOutcome> {
    co_return CommandOutcome::ok(value);
  };
}

// Any status other than ok, whether unavailable or interrupted, is reported with the store's error
// text.
CommandOutcome token_outcome(const TokenResult& result, json value) {
  if (result.status == TokenResult::Status::ok) return CommandOutcome::ok(std::move(value));
  logger("shell")->error("Sign-in storage failed: {}", result.error);
  return CommandOutcome::error(result.error);
}

}  // namespace

void register_opener(CommandTable& table, PlatformServices& platform) {
  table.add_blocking("plugin:opener|open_url", [&platform](json args, CommandContext) -> awaitable<CommandOutcome> {
    const std::string* url = text_argument(args, "url");
    if (url == nullptr) co_return CommandOutcome::error("Missing argument url: pass the link to open as a text.");
    // The URL is checked against the opening rules before it reaches the platform. A refusal is
    // logged and returned as the error.
    if (auto refusal = refuse_to_open(*url)) {
      logger("shell")->warn("Refused to open a link: {}", *refusal);
      co_return CommandOutcome::error(*refusal);
    }
    if (auto failure = platform.open_in_browser(*url)) co_return CommandOutcome::error(*failure);
    co_return CommandOutcome::ok(nullptr);
  });
}

void register_deep_links(CommandTable& table, DeepLinkService& deep_links) {
  table.add("plugin:deep-link|get_current", [&deep_links](json, CommandContext) -> awaitable<CommandOutcome> {
    co_return CommandOutcome::ok(deep_links.current());
  });
}

void register_process(CommandTable& table, ExitCoordinator& exits, std::function<bool()> busy,
                      std::chrono::milliseconds poll) {
  // When busy is empty or returns false, the restart is requested at once. Otherwise busy is
  // checked again after every poll interval. For example, with a 1 s poll and a call ending at 2.5
  // s, the restart is requested after the third wait.
  table.add("plugin:process|restart", [&exits, busy, poll](json, CommandContext ctx) -> awaitable<CommandOutcome> {
    if (busy && busy()) {
      logger("shell")->info("Restart waits for the call in progress to end");
      boost::asio::steady_timer timer(ctx.executor);
      while (busy()) {
        timer.expires_after(poll);
        co_await timer.async_wait(boost::asio::use_awaitable);
      }
    }
    logger("shell")->info("Restarting at the UI's request");
    exits.request(ExitReason::restart);
    co_return CommandOutcome::ok(nullptr);
  });
  table.add("plugin:process|exit", [&exits](json args, CommandContext) -> awaitable<CommandOutcome> {
    auto code = args.find("code");
    // Only an integer code is used. A missing code, or one like 1.5, exits with 0.
    exits.request(ExitReason::quit, code != args.end() && code->is_number_integer() ? code->get<int>() : 0);
    co_return CommandOutcome::ok(nullptr);
  });
}

void register_app_info(CommandTable& table, const config::Identity& identity, PlatformServices& platform) {
  table.add("plugin:app|name", constant(std::string(identity.product_name)));
  table.add("plugin:app|version", constant(std::string(identity.version)));
  table.add("plugin:app|identifier", constant(std::string(identity.identifier)));
  table.add("plugin:app|shell_version", constant(platform.shell_version()));
  // Not installed from a package format the updater could replace in place.
  table.add("plugin:app|bundle_type", constant(nullptr));
}

void register_auth_token(CommandTable& table, TokenStore& store) {
  table.add_blocking("auth_token_get", [&store](json, CommandContext) -> awaitable<CommandOutcome> {
    auto result = store.get();
    // The token is returned as text, or as null when nothing is stored.
    co_return token_outcome(result, result.token ? json(*result.token) : json(nullptr));
  });
  table.add_blocking("auth_token_set", [&store](json args, CommandContext) -> awaitable<CommandOutcome> {
    const std::string* token = text_argument(args, "token");
    // Both a missing token and an empty one are rejected before the store is touched.
    if (token == nullptr || token->empty()) {
      co_return CommandOutcome::error("Missing argument token: pass the sign-in token as a non-empty text.");
    }
    if (token->size() > kMaxTokenLength) {
      co_return CommandOutcome::error("The sign-in token is too long to store (over 16 KiB).");
    }
    co_return token_outcome(store.set(*token), nullptr);
  });
  table.add_blocking("auth_token_delete", [&store](json, CommandContext) -> awaitable<CommandOutcome> {
    co_return token_outcome(store.remove(), nullptr);
  });
}

}  // namespace zub::shell
