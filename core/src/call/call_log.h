#pragma once
// The Call engine logs through its own named logger, "call", so that a filter such as
// ZUB_LOG=info,call=trace can address it. It writes to the default logger's sinks.

#include <spdlog/spdlog.h>

#include <memory>

namespace zub::call {

spdlog::logger& call_log();

}  // namespace zub::call
