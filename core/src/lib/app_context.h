#pragma once
// Builds the generated application context: configuration, embedded assets, granted
// operations and package information, checked before any window opens.

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/shell_runtime.h"

namespace zub {

struct ContextInputs {
  const shell::EmbeddedAssetTable* assets = nullptr;
  std::vector<std::string> arguments;
  const char* (*getenv)(const char*) = nullptr;
};

// Throws std::runtime_error saying what is missing when the context cannot be built.
shell::ShellContext build_context(const ContextInputs& inputs);

// Builds the context on a dedicated thread with an 8 MiB stack and waits for it. Stops the
// process when that thread cannot be created ("unable to create thread with 8MiB stack"), or
// with status 101 and a one-line message on standard error when building fails.
shell::ShellContext generate_context(const ContextInputs& inputs);

// Status of a fatal stop, as for any abnormal end of the app.
inline constexpr int kFatalStatus = 101;

// Writes `message` to standard error and ends the process with kFatalStatus.
[[noreturn]] void fatal(const std::string& message);

}  // namespace zub
