#pragma once
// The app's logging: human-readable lines on standard output, filtered by ZUB_LOG.
//
// ZUB_LOG holds comma-separated directives: a bare level ("info") or target=level
// ("call=trace"). A catch-all debug directive is added after them, so every target logs at
// debug and above unless a target directive says otherwise.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/common.h>

namespace zub::logging {

struct LogFilter {
  spdlog::level::level_enum default_level = spdlog::level::debug;
  std::map<std::string, spdlog::level::level_enum> targets;
  std::vector<std::string> rejected;  // directives that could not be read, reported once installed
};

// Reads ZUB_LOG's text (may be null) and adds the catch-all debug directive.
LogFilter parse_filter(const char* directives);

// Installs the global logger. False when one is already installed.
bool install(const LogFilter& filter);

}  // namespace zub::logging
