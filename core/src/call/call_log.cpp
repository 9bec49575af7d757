#include "call/call_log.h"

#include <mutex>

namespace zub::call {

spdlog::logger& call_log() {
  // Made on first use, after the host has installed the default logger and its filter.
  static std::once_flag once;
  static std::shared_ptr<spdlog::logger> logger;
  std::call_once(once, [] {
    logger = spdlog::get("call");
    if (logger) return;
    auto fallback = spdlog::default_logger();
    logger = std::make_shared<spdlog::logger>("call", fallback->sinks().begin(), fallback->sinks().end());
    logger->set_level(fallback->level());
    // Picks up a level the filter set for "call" by name, if there is one.
    spdlog::initialize_logger(logger);
  });
  return *logger;
}

}  // namespace zub::call
