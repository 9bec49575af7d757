#pragma once
// The Call engine's entry points for the host.

#include "shell/command.h"
#include "shell/state_registry.h"

namespace zub::call {

// Registers an empty CallState (the one-call slot the commands share) unless one is
// already registered; returns false, keeping the earlier value, in that case.
bool register_call_state(shell::StateRegistry& registry);

// Adds start_call, stop_call, pause_call, resume_call and get_audio_devices.
void register_call_commands(shell::CommandTable& table);

}  // namespace zub::call
