/*
 * Parses and orders release versions: `parse_version` turns text into numbers plus a list of
 * pre-release identifiers, `compare_versions` ranks two parsed versions, and the three string
 * helpers parse both sides first, so unparsable text always yields false. Build metadata is
 * validated, then discarded during parsing, so it can never affect an order.
 */
#include "shell/updater/version.h"

#include <algorithm>
#include <charconv>

namespace zub::shell::updater {
namespace {

// Far more than any real version; keeps a hostile answer from costing anything.
constexpr std::size_t kMaxLength = 256;

// Empty text is not digits, which rejects empty parts such as the middle of "1..2".
bool is_digits(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letters, digits and '-'; an identifier may itself contain '-', as in "rc-1".
bool is_identifier(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

// A numeric part: digits, no leading zero, fits in 64 bits.
std::optional<std::uint64_t> number(std::string_view part) {
  // "0" is allowed, "07" is not; `from_chars` then rejects anything past 2^64−1 as out of range.
  if (!is_digits(part) || (part.size() > 1 && part.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
  return value;
}

// Always yields at least one part: "" gives {""} and "1.2." gives {"1","2",""}, so a trailing or
// doubled separator leaves an empty part for the callers' checks to refuse.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

int compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // Valid numeric identifiers have no leading zeros: the longer one is the larger.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  // A numeric identifier ranks below any alphanumeric one: "1" < "alpha".
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;  // numbers come before words
  const int order = a.compare(b);                          // ASCII order
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  // Checked before anything else, so over-long input costs no parsing.
  if (text.size() > kMaxLength) return std::nullopt;
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  // Build metadata is checked part by part (leading zeros allowed there) and then cut off.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (std::string_view part : split(text.substr(plus + 1), '.')) {
      if (!is_identifier(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  std::string_view core = text;
  std::optional<std::string_view> pre;
  // Only the first '-' separates the core, so "1.0.0-rc-1" has the single pre-release identifier
  // "rc-1".
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    core = text.substr(0, dash);
    pre = text.substr(dash + 1);
  }
  const auto numbers = split(core, '.');
  if (numbers.size() != 3) return std::nullopt;
  Version version;
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto value = number(numbers[i]);
    if (!value) return std::nullopt;
    *fields[i] = *value;
  }
  if (pre) {
    for (std::string_view part : split(*pre, '.')) {
      // Numeric pre-release identifiers follow the same no-leading-zero, 64-bit rule as the core
      // numbers; "1.0.0-01" fails.
      if (!is_identifier(part) || (is_digits(part) && !number(part))) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
  }
  return version;
}

int compare_versions(const Version& a, const Version& b) {
  for (auto field : {&Version::major, &Version::minor, &Version::patch}) {
    if (a.*field != b.*field) return a.*field < b.*field ? -1 : 1;
  }
  // A pre-release comes before its release.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // Both empty: equal; only `a` empty: `a` is the release and ranks higher.
    return a.pre_release.empty() == b.pre_release.empty() ? 0 : a.pre_release.empty() ? 1 : -1;
  }
  const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (int order = compare_identifiers(a.pre_release[i], b.pre_release[i]); order != 0) return order;
  }
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  // With a shared prefix the longer list wins: "1.0.0-alpha" < "1.0.0-alpha.1".
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

bool is_newer(std::string_view offered, std::string_view running) {
  auto a = parse_version(offered);
  auto b = parse_version(running);
  return a && b && compare_versions(*a, *b) > 0;
}

bool same_version(std::string_view a, std::string_view b) {
  auto x = parse_version(a);
  auto y = parse_version(b);
  return x && y && compare_versions(*x, *y) == 0;
}

bool is_pre_release(std::string_view text) {
  auto version = parse_version(text);
  return version && !version->pre_release.empty();
}

}  // namespace zub::shell::updater
