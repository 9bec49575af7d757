// Any text as a request from the page: the dispatcher answers exactly once, and only a granted
// command ever runs.
#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string_view>

#include "shell/bridge_dispatcher.h"
#include "shell/event_emitter.h"

namespace {
struct NoEvents final : zub::shell::EventEmitter {
  void emit(std::string_view, const nlohmann::ordered_json&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zub::shell;
  // The pool, registry, table and dispatcher are built once per process and shared by every input.
  static boost::asio::thread_pool pool(1);
  static NoEvents events;
  static StateRegistry state;
  static CommandTable table = [] {
    CommandTable commands;
    // Echo returns its arguments round-tripped through text, converted to ordered_json.
    commands.add("echo", [](nlohmann::json args, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
      co_return CommandOutcome::ok(nlohmann::ordered_json::parse(args.dump()));
    });
    // Registered but refused by the grant predicate below, so reaching this abort means an
    // ungranted command ran.
    commands.add("forbidden", [](nlohmann::json, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
      std::abort();
      co_return CommandOutcome::ok(nullptr);
    });
    return commands;
  }();
  static BridgeDispatcher dispatcher(table, state, events, pool.get_executor(),
                                     [](std::string_view command) { return command == "echo"; });
  std::promise<BridgeReply> replied;
  int replies = 0;
  // A second reply aborts here, before the promise could be set twice.
  dispatcher.dispatch(std::string_view(reinterpret_cast<const char*>(data), size), [&](BridgeReply reply) {
    if (++replies > 1) std::abort();
    replied.set_value(std::move(reply));
  });
  // Blocks until the single reply arrives, so a dispatch that never answers shows up as a fuzzer
  // timeout.
  replied.get_future().get();
  return 0;
}
