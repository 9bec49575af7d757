#pragma once
// Turns one request from the page into a command run on the async pool and one reply.
//
// A request is the JSON text {"command": "<name>", "args": "<JSON text of the arguments>"}.
// The reply carries the command's JSON result as text, or the error's display text.
//
//   BridgeDispatcher dispatcher(table, state, events, pool.get_executor(), config::is_granted);
//   dispatcher.dispatch(request_text, [](BridgeReply reply) { /* back to the UI thread */ });

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "shell/command.h"

namespace zub::shell {

inline constexpr std::size_t kMaxRequestBytes = 8 * 1024 * 1024;

struct BridgeReply {
  bool ok = false;
  std::string text;  // JSON of the result when ok, the display text of the error otherwise
};

class BridgeDispatcher {
 public:
  using GrantCheck = std::function<bool(std::string_view command)>;
  using ReplyFn = std::function<void(BridgeReply)>;

  // Commands added with add_blocking run on `blocking_pool`; without one, on `pool` too.
  BridgeDispatcher(const CommandTable& commands, StateRegistry& state, EventEmitter& events,
                   boost::asio::any_io_executor pool, GrantCheck is_granted,
                   boost::asio::any_io_executor blocking_pool = {});

  // Calls `reply` exactly once: at once for a request refused before it runs, otherwise
  // on a pool thread when the command finishes.
  void dispatch(std::string_view request, ReplyFn reply);

 private:
  const CommandTable& commands_;
  StateRegistry& state_;
  EventEmitter& events_;
  boost::asio::any_io_executor pool_;
  boost::asio::any_io_executor blocking_pool_;
  GrantCheck is_granted_;
};

// The shell's answers to requests it cannot run, shared with the tests.
std::string command_not_found(std::string_view command);
std::string command_not_allowed(std::string_view command);

}  // namespace zub::shell
