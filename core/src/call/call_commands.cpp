#include "call/call_commands.h"

#include <memory>

namespace zub::call {

// TODO(issue 3): the real call slot and commands replace this empty stand-in.
class CallState {};

bool register_call_state(shell::StateRegistry& registry) {
  return registry.manage(std::make_shared<CallState>());
}

void register_call_commands(shell::CommandTable&) {}

}  // namespace zub::call
