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

}  // namespace zub
