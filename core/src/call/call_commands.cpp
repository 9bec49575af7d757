#include "call/call_commands.h"

namespace zub::call {

// TODO(issue 3): the real call slot and commands replace this empty stand-in.
class CallState {};

std::shared_ptr<CallState> make_call_state() { return std::make_shared<CallState>(); }

void register_call_commands(shell::CommandTable&) {}

}  // namespace zub::call
