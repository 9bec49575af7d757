#pragma once
// Named loggers ("targets") that share the app's one output and follow the ZUB_LOG filter.
//
//   zub::shell::logger("call")->info("Call started: {}", id);
//
// A target named in ZUB_LOG ("debug,call=trace") gets that level; every other target logs
// at debug and above.

#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>

namespace zub::shell {

inline std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  std::string name(target);
  if (auto existing = spdlog::get(name)) return existing;
  auto fallback = spdlog::default_logger();
  auto created = std::make_shared<spdlog::logger>(name, fallback->sinks().begin(), fallback->sinks().end());
  // Takes the level the filter gives this target; loses a harmless race to a concurrent creator.
  try {
    spdlog::initialize_logger(created);
  } catch (const spdlog::spdlog_ex&) {
    if (auto existing = spdlog::get(name)) return existing;
  }
  return created;
}

}  // namespace zub::shell
