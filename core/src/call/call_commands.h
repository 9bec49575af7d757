#pragma once
// The Call engine's entry points for the host.

#include <chrono>

#include "shell/command.h"
#include "shell/state_registry.h"

namespace zub::call {

// Registers an empty CallState (the one-call slot the commands share) unless one is
// already registered; returns false, keeping the earlier value, in that case.
bool register_call_state(shell::StateRegistry& registry);

// Adds start_call, stop_call, pause_call, resume_call and get_audio_devices.
void register_call_commands(shell::CommandTable& table);

// True while a call holds the slot.
bool call_in_progress(shell::StateRegistry& registry);

// For the app's exit: stops the call in progress, if any, and waits up to `limit` for every
// capture thread to finish, so none outlives the async pool its audio queue belongs to.
// False when some thread was still running at the limit.
bool stop_calls_at_exit(shell::StateRegistry& registry, std::chrono::milliseconds limit);

}  // namespace zub::call
