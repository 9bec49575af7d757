/*
 * Validates each page request in turn: size, JSON shape, command name, arguments, registration and
 * grant. The first failure refuses the request with a display message. An accepted request runs as
 * a coroutine on the async or blocking pool, and its outcome or exception becomes the one
 * BridgeReply.
 */
#include "shell/bridge_dispatcher.h"

#include <boost/asio/co_spawn.hpp>

#include <exception>
#include <utility>

#include "shell/log.h"

namespace zub::shell {
namespace {

using nlohmann::json;

// Command names are echoed in errors and logs; a junk name must not flood either.
std::string shown_name(std::string_view command) {
  constexpr std::size_t kShown = 80;
  // A 200-character name is shown as its first 80 characters followed by an ellipsis.
  return command.size() <= kShown ? std::string(command) : std::string(command.substr(0, kShown)) + "…";
}

std::string to_text(const nlohmann::ordered_json& value) {
  // Compact dump using the replace error handler, so invalid UTF-8 in a result becomes replacement
  // characters instead of a thrown error.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Parameters are taken by value so they stay alive in the coroutine frame after dispatch returns.
boost::asio::awaitable<BridgeReply> run_command(CommandHandler handler, std::string name, json args,
                                                CommandContext ctx) {
  try {
    CommandOutcome outcome = co_await handler(std::move(args), ctx);
    if (outcome.is_ok()) co_return BridgeReply{true, to_text(outcome.value())};
    co_return BridgeReply{false, outcome.error_message()};
  } catch (const std::exception& error) {
    // A handler exception becomes an error reply naming the command, so the caller still gets
    // exactly one reply.
    logger("shell")->error("Command {} failed: {}", name, error.what());
    co_return BridgeReply{false, "Command " + name + " failed unexpectedly: " + error.what()};
  }
}

}  // namespace

std::string command_not_found(std::string_view command) {
  return "Command " + shown_name(command) + " not found";
}

std::string command_not_allowed(std::string_view command) {
  return "Command " + shown_name(command) + " not allowed: it is not among the app's granted operations";
}

// Without a blocking executor, blocking commands share pool_. blocking_pool_ is declared after
// pool_, so pool_ is already set when it is copied.
BridgeDispatcher::BridgeDispatcher(const CommandTable& commands, StateRegistry& state, EventEmitter& events,
                                   boost::asio::any_io_executor pool, GrantCheck is_granted,
                                   boost::asio::any_io_executor blocking_pool)
    : commands_(commands), state_(state), events_(events), pool_(std::move(pool)),
      blocking_pool_(blocking_pool ? std::move(blocking_pool) : pool_), is_granted_(std::move(is_granted)) {}

void BridgeDispatcher::dispatch(std::string_view request, ReplyFn reply) {
  // Each refusal logs a warning and replies at once on the calling thread. Every check below
  // returns right after it, so reply is called only once.
  auto refuse = [&](std::string message) {
    logger("shell")->warn("Command request refused: {}", message);
    reply(BridgeReply{false, std::move(message)});
  };

  if (request.size() > kMaxRequestBytes) {
    return refuse("The command request is too large (over 8 MiB); send less data at once.");
  }
  json envelope = json::parse(request, nullptr, false);
  if (envelope.is_discarded() || !envelope.is_object()) {
    return refuse("The command request could not be read: it is not valid JSON.");
  }
  auto command_field = envelope.find("command");
  if (command_field == envelope.end() || !command_field->is_string() ||
      command_field->get_ref<const std::string&>().empty()) {
    return refuse("The command request has no command name.");
  }
  const std::string& name = command_field->get_ref<const std::string&>();

  json args = json::object();
  // args may be absent, null, a JSON string holding the arguments, or an inline value. The text
  // "null" and a null value both become an empty object, while "[1]" is refused.
  if (auto args_field = envelope.find("args"); args_field != envelope.end() && !args_field->is_null()) {
    if (args_field->is_string()) {
      args = json::parse(args_field->get_ref<const std::string&>(), nullptr, false);
      if (args.is_discarded()) return refuse("The arguments of " + shown_name(name) + " are not valid JSON.");
    } else {
      args = *args_field;
    }
    if (args.is_null()) args = json::object();
    if (!args.is_object()) return refuse("The arguments of " + shown_name(name) + " must be a JSON object.");
  }

  const CommandHandler* handler = commands_.find(name);
  if (handler == nullptr) return refuse(command_not_found(name));
  // Registration is checked first, so an unknown name reports not found rather than not allowed.
  if (!is_granted_(name)) return refuse(command_not_allowed(name));

  const auto& executor = commands_.is_blocking(name) ? blocking_pool_ : pool_;
  CommandContext ctx{executor, events_, state_};
  boost::asio::co_spawn(executor, run_command(*handler, name, std::move(args), ctx),
                        [reply = std::move(reply)](std::exception_ptr error, BridgeReply result) {
                          // If the coroutine itself ends with an exception, a reply still arrives,
                          // carrying a generic error.
                          if (error) result = BridgeReply{false, "The command stopped unexpectedly."};
                          reply(std::move(result));
                        });
}

}  // namespace zub::shell
