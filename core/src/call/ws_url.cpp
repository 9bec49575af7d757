#include "call/ws_url.h"

// GCC 12 at -O3 reports a false -Wrestrict inside std::string::replace (GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <algorithm>
#include <cctype>

namespace zub::call {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void replace_all(std::string& text, std::string_view needle, std::string_view replacement) {
  if (needle.empty()) return;
  // The next search starts after the inserted replacement, so text inside it is never matched
  // again.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + replacement.size())) {
    text.replace(at, needle.size(), replacement);
  }
}

}  // namespace

std::string WsUrl::redacted() const {
  std::string text(secure ? "wss://" : "ws://");
  text.append(host_header);
  // Copies the target up to the first '?', or all of it when there is none: "/stream?sig=x" gives
  // "/stream".
  text.append(target, 0, target.find('?'));
  return text;
}

std::optional<WsUrl> parse_ws_url(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  WsUrl parsed;
  // The scheme is matched without regard to case, so "WSS" counts as secure.
  const std::string scheme = lower(url.substr(0, scheme_end));
  if (scheme == "wss") {
    parsed.secure = true;
  } else if (scheme != "ws") {
    return std::nullopt;
  }
  std::string_view rest = url.substr(scheme_end + 3);
  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  if (const auto fragment = target.find('#'); fragment != std::string_view::npos) target = target.substr(0, fragment);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info in a streaming URL

  std::string_view host = authority;
  std::string_view port;
  // A bracketed IPv6 literal: "[::1]:8080" gives host "::1" and port "8080"; anything after ']'
  // other than ":port" is rejected.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (!port.empty()) {
    // At most five digits and within 1..65535; the size check comes first, so stoul only ever sees
    // a short number.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoul(std::string(port)) > 65535 || std::stoul(std::string(port)) == 0) {
      return std::nullopt;
    }
  }
  for (char c : target) {
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) return std::nullopt;
  }
  parsed.host = std::string(host);
  parsed.port = port.empty() ? (parsed.secure ? "443" : "80") : std::string(port);
  // The Host header keeps the authority as written, brackets and explicit port included.
  parsed.host_header = std::string(authority);
  // A target that is empty or only a query gets a leading "/": "?a=1" becomes "/?a=1".
  parsed.target.assign(target.empty() || target.front() == '?' ? "/" : "");
  parsed.target.append(target);
  return parsed;
}

std::string scrub_url(std::string text, std::string_view url) {
  // The whole URL goes first: replacing its query first would leave the full URL unmatched.
  replace_all(text, url, "<streaming URL>");
  const auto query = url.find('?');
  // A short query cannot hold credentials, and replacing it would garble unrelated text.
  if (query != std::string_view::npos && url.size() - query > 8) replace_all(text, url.substr(query), "?<redacted>");
  return text;
}

}  // namespace zub::call
