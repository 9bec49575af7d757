#pragma once
// The parts of a ws:// or wss:// URL the streaming task connects with. The query of a
// presigned URL carries credentials: only `redacted()` may appear in logs or events.

#include <optional>
#include <string>
#include <string_view>

namespace zub::call {

struct WsUrl {
  bool secure = false;      // wss
  std::string host;         // without brackets for IPv6 literals
  std::string port;         // explicit or the scheme's default
  std::string host_header;  // host[:port] as the Host header carries it
  std::string target;       // path and query, at least "/"

  // scheme://host[:port]/path with the query (and its credentials) left out.
  std::string redacted() const;
};

std::optional<WsUrl> parse_ws_url(std::string_view url);

// Replaces every occurrence of the URL's query (and of the URL itself) in `text`.
std::string scrub_url(std::string text, std::string_view url);

}  // namespace zub::call
