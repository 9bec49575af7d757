#include "shell/updater/version.h"

#include <algorithm>
#include <charconv>

namespace zub::shell::updater {
namespace {

constexpr std::size_t kMaxParts = 8;

int compare(const Version& a, const Version& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t x = i < a.size() ? a[i] : 0;
    const std::uint64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  Version parts;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 9 || parts.size() == kMaxParts) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

bool is_newer(std::string_view offered, std::string_view running) {
  auto a = parse_version(offered);
  auto b = parse_version(running);
  return a && b && compare(*a, *b) > 0;
}

bool same_version(std::string_view a, std::string_view b) {
  auto x = parse_version(a);
  auto y = parse_version(b);
  return x && y && compare(*x, *y) == 0;
}

}  // namespace zub::shell::updater
