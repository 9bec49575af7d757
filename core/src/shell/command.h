#pragma once
// The contract between the desktop shell and the code that plugs commands into it.
//
// A command is a coroutine on the async pool: it receives the JSON arguments the UI
// passed to invoke(), and answers with a JSON value (the promise resolves) or an
// error text (the promise rejects with exactly that text).
//
//   table.add("pause_call", [](nlohmann::json args, CommandContext ctx)
//       -> boost::asio::awaitable<CommandOutcome> {
//     auto calls = ctx.state.get<CallState>();
//     co_return CommandOutcome::ok(nullptr);
//   });

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "shell/event_emitter.h"
#include "shell/state_registry.h"

namespace zub::shell {

// What a command answers: a JSON value (its keys stay in the order they were written),
// or the display text of its error.
class CommandOutcome {
 public:
  static CommandOutcome ok(nlohmann::ordered_json value) { return CommandOutcome(std::move(value), {}, true); }
  static CommandOutcome error(std::string message) { return CommandOutcome({}, std::move(message), false); }

  bool is_ok() const { return ok_; }
  const nlohmann::ordered_json& value() const { return value_; }
  const std::string& error_message() const { return error_; }

 private:
  CommandOutcome(nlohmann::ordered_json value, std::string error, bool ok)
      : value_(std::move(value)), error_(std::move(error)), ok_(ok) {}
  nlohmann::ordered_json value_;
  std::string error_;
  bool ok_;
};

// What every command receives besides its arguments. The references live as long as the app.
struct CommandContext {
  boost::asio::any_io_executor executor;  // the async pool the command runs on
  EventEmitter& events;
  StateRegistry& state;
};

using CommandHandler =
    std::function<boost::asio::awaitable<CommandOutcome>(nlohmann::json args, CommandContext ctx)>;

// Commands by exact name. Filled during start-up, read-only afterwards.
class CommandTable {
 public:
  void add(std::string name, CommandHandler handler) { handlers_[std::move(name)] = {std::move(handler), false}; }

  // A command that may block its thread (a desktop launcher, the keyring, the audio server,
  // a download): it runs on the shell's pool for blocking work, so it can never hold up the
  // streaming tasks or stop_call.
  void add_blocking(std::string name, CommandHandler handler) {
    handlers_[std::move(name)] = {std::move(handler), true};
  }

  const CommandHandler* find(std::string_view name) const {
    auto it = handlers_.find(std::string(name));
    return it == handlers_.end() ? nullptr : &it->second.handler;
  }

  bool is_blocking(std::string_view name) const {
    auto it = handlers_.find(std::string(name));
    return it != handlers_.end() && it->second.blocking;
  }

 private:
  struct Entry {
    CommandHandler handler;
    bool blocking = false;
  };
  std::map<std::string, Entry> handlers_;
};

}  // namespace zub::shell
