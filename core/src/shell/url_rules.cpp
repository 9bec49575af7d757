/*
 * Validates URLs at the app's edges with plain string checks: a scheme parser that lower-cases the
 * scheme, and three callers built on it and on a shared length and whitespace filter. Links to
 * open externally must be mailto or http(s) with a host, the app origin is matched
 * case-insensitively, and deep links are returned unchanged once their scheme matches.
 */
#include "shell/url_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zub::shell {
namespace {

bool has_space_or_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // Space and every byte below it count, plus DEL; bytes from 0x80 upward pass, so UTF-8 text is
    // kept.
    return byte <= 0x20 || byte == 0x7f;
  });
}

std::string lower(std::string_view text) {
  std::string out(text);
  // Going through unsigned char keeps `tolower` defined for bytes above 0x7f.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<std::string> url_scheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto scheme = url.substr(0, colon);
  // A scheme must start with a letter, so ":x" and "1a:x" have none; a Windows path "C:\x" yields
  // the scheme "c".
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return std::nullopt;
  bool valid = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  if (!valid) return std::nullopt;
  return lower(scheme);
}

std::optional<std::string> refuse_to_open(std::string_view url) {
  if (url.empty()) return "The link is empty, so there is nothing to open.";
  if (url.size() > kMaxUrlLength) return "The link is too long to open (over 8192 characters).";
  if (has_space_or_control(url)) {
    return "The link contains spaces or control characters; check the address and try again.";
  }
  auto scheme = url_scheme(url);
  if (!scheme) return "The link has no scheme; only http, https and mailto links can be opened.";
  // A mailto link is accepted as soon as its scheme matches; its shape is not checked further.
  if (*scheme == "mailto") return std::nullopt;
  if (*scheme != "http" && *scheme != "https") {
    // Long schemes are cut to 32 characters so the message stays readable.
    std::string shown = scheme->size() > 32 ? scheme->substr(0, 32) + "…" : *scheme;
    return "Only http, https and mailto links can be opened; this link uses \"" + shown + ":\".";
  }
  auto rest = url.substr(scheme->size() + 1);
  if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
      rest[2] == '#') {
    return "The link has no host name; check the address and try again.";
  }
  return std::nullopt;
}

bool is_app_url(std::string_view url) {
  constexpr std::string_view origin = "app://localhost";
  if (url.size() < origin.size() || lower(url.substr(0, origin.size())) != origin) return false;
  if (url.size() == origin.size()) return true;
  char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

std::optional<std::string> as_deep_link(std::string_view argument, std::string_view scheme) {
  if (argument.empty() || argument.size() > kMaxUrlLength || has_space_or_control(argument)) {
    return std::nullopt;
  }
  auto found = url_scheme(argument);
  // The expected scheme is lower-cased too, so the caller may pass it in any case; the argument
  // comes back with its original spelling.
  if (!found || *found != lower(scheme)) return std::nullopt;
  return std::string(argument);
}

}  // namespace zub::shell
