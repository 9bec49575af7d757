#pragma once
// Release versions under Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH, an optional pre-release
// ("1.3.0-beta.2") and optional build metadata ("+build.7"), one leading "v" allowed. A
// pre-release comes before its release; build metadata takes no part in the order. The release
// service orders versions by the same rule (both sides test one shared table of cases).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::shell::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // empty for a release
};

// nullopt for anything that is not a version ("", "1.2", "01.2.3", "1.2.3-", "vv1.0.0").
std::optional<Version> parse_version(std::string_view text);

// Negative when a is older than b, positive when newer, 0 when of equal precedence.
int compare_versions(const Version& a, const Version& b);

// True only when both parse and `offered` is strictly newer than `running`.
bool is_newer(std::string_view offered, std::string_view running);

// True when both parse to the same precedence ("v1.2.0" and "1.2.0+build.1").
bool same_version(std::string_view a, std::string_view b);

// True for a version with a pre-release part ("0.5.0-beta.1").
bool is_pre_release(std::string_view text);

}  // namespace zub::shell::updater
