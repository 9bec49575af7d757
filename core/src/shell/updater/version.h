#pragma once
// Release version texts: dot-separated whole numbers ("0.10.0"), one leading "v" allowed.
// Compared number by number, so "0.10.0" is newer than "0.9.0"; a missing part counts as 0.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zub::shell::updater {

using Version = std::vector<std::uint64_t>;

// nullopt for anything else ("", "1..2", "1.2-beta", "v", "vv1").
std::optional<Version> parse_version(std::string_view text);

// True only when both parse and `offered` is strictly newer than `running`.
bool is_newer(std::string_view offered, std::string_view running);

// True when both parse to the same numbers ("v1.2" and "1.2.0").
bool same_version(std::string_view a, std::string_view b);

}  // namespace zub::shell::updater
