/*
 * Parses ZUB_LOG directives into a LogFilter and installs one spdlog root logger writing to
 * stdout. Per-target levels are stored in the registry, so loggers created later pick them up.
 * Directives that fail to parse are kept and warned about only after install, because no logger
 * exists while parsing.
 */
#include "lib/logging.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "shell/log.h"

namespace zub::logging {
namespace {

// Strips spaces and tabs at both ends. An all-blank piece yields an empty string, which the caller
// skips.
std::string trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

std::optional<spdlog::level::level_enum> level_named(std::string name) {
  // Matching is case-insensitive, so "WARN" and "Warning" both map to warn.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "trace") return spdlog::level::trace;
  if (name == "debug") return spdlog::level::debug;
  if (name == "info") return spdlog::level::info;
  if (name == "warn" || name == "warning") return spdlog::level::warn;
  if (name == "error") return spdlog::level::err;
  if (name == "off") return spdlog::level::off;
  return std::nullopt;
}

}  // namespace

LogFilter parse_filter(const char* directives) {
  LogFilter filter;
  // A null pointer reads as empty text. That gives a filter with no targets and the debug default.
  std::string_view rest = directives != nullptr ? directives : "";
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string directive = trim(rest.substr(0, comma));
    // The last piece has no comma, so rest is emptied, which ends the loop. In "a,,b" the empty
    // middle piece is skipped.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (directive.empty()) continue;

    auto equals = directive.find('=');
    if (equals == std::string::npos) {
      // A bare level is the environment's default; the catch-all debug directive added
      // after it takes its place, as documented above.
      if (!level_named(directive)) filter.rejected.push_back(directive);
      continue;
    }
    std::string target = trim(directive.substr(0, equals));
    auto level = level_named(trim(directive.substr(equals + 1)));
    // A directive such as "=info" (no target) or "call=loud" (unknown level) goes to rejected.
    if (target.empty() || !level) {
      filter.rejected.push_back(directive);
      continue;
    }
    // A repeated target keeps its last level: "call=info,call=trace" gives trace.
    filter.targets[target] = *level;
  }
  filter.default_level = spdlog::level::debug;
  return filter;
}

bool install(const LogFilter& filter) {
  static std::atomic<bool> installed{false};
  // exchange lets only the first call install, even across threads. Later calls return false and
  // change nothing.
  if (installed.exchange(true)) return false;

  auto sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  auto root = std::make_shared<spdlog::logger>("zub", sink);
  root->set_level(filter.default_level);
  spdlog::set_default_logger(root);
  // The registry hands this layout to every logger created later as well.
  spdlog::set_formatter(std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%fZ %-5l %n: %v",
                                                                    spdlog::pattern_time_type::utc));

  // Loggers created from now on (shell::logger) take their level from these.
  auto default_level = filter.default_level;
  spdlog::details::registry::instance().set_levels(
      spdlog::details::registry::log_levels(filter.targets.begin(), filter.targets.end()), &default_level);
  // Flushing at trace, the lowest level, writes every message out at once.
  spdlog::flush_on(spdlog::level::trace);

  for (const auto& directive : filter.rejected) {
    shell::logger("zub")->warn("Ignored the logging directive \"{}\" in ZUB_LOG: use a level such as info, "
                               "or target=level such as call=trace",
                               directive);
  }
  return true;
}

}  // namespace zub::logging
