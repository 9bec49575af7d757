#pragma once
// The Call engine's entry points for the host.

#include <memory>

#include "shell/command.h"

namespace zub::call {

// The one-call slot shared by the call commands; registered once at set-up.
class CallState;
std::shared_ptr<CallState> make_call_state();

// Adds start_call, stop_call, pause_call, resume_call and get_audio_devices.
void register_call_commands(shell::CommandTable& table);

}  // namespace zub::call
