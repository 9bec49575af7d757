#include "voice/endpoint_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace zub::voice {
namespace {

// The host part of scheme://[userinfo@]host[:port][/…], lower-cased, without IPv6 brackets.
std::string host_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  // No "://" gives an empty host, which no later check accepts.
  if (scheme_end == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view host;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return {};
    host = rest.substr(1, close - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  std::string lowered(host);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

}  // namespace

bool endpoint_on_this_machine(std::string_view url) {
  const std::string host = host_of(url);
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace zub::voice
