/*
 * Tests parse_ws_url, which either refuses a URL or splits a ws or wss URL into a secure flag,
 * host, port, Host header and request target. It also tests the two ways credentials in the query
 * are kept out of log text: redacted and scrub_url.
 */
#include "call/ws_url.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub::call {
namespace {

// Streaming URLs split into what the connection needs; anything else is refused.
TEST(ParseWsUrl, SplitsAndRefuses) {
  struct Case {
    const char* url;
    bool ok;
    // These defaults let the refused cases give only the URL and false.
    bool secure = false;
    const char* host = "";
    const char* port = "";
    const char* host_header = "";
    const char* target = "";
  };
  // A missing port becomes 443 for wss and 80 for ws and is then left out of the Host header. The
  // scheme is matched without regard to case, the fragment is dropped, and an empty path becomes
  // /. IPv6 brackets are removed from host but kept in the Host header.
  const std::vector<Case> cases = {
      {"wss://transcribestreaming.us-east-1.amazonaws.com:8443/stream-transcription-websocket?a=1&X-Amz-Signature=x",
       true, true, "transcribestreaming.us-east-1.amazonaws.com", "8443",
       "transcribestreaming.us-east-1.amazonaws.com:8443", "/stream-transcription-websocket?a=1&X-Amz-Signature=x"},
      {"ws://127.0.0.1:47800/speech", true, false, "127.0.0.1", "47800", "127.0.0.1:47800", "/speech"},
      {"WSS://example.com", true, true, "example.com", "443", "example.com", "/"},
      {"ws://example.com?x=1#frag", true, false, "example.com", "80", "example.com", "/?x=1"},
      {"ws://[::1]:9000/a", true, false, "::1", "9000", "[::1]:9000", "/a"},
      {"https://example.com/", false},
      {"example.com/stream", false},
      {"ws:///path", false},
      {"ws://host:0/", false},
      {"ws://host:70000/", false},
      {"ws://host:12a/", false},
      {"ws://user:pw@host/", false},
      {"ws://host/pa th", false},
      {"ws://[::1/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto url = parse_ws_url(c.url);
    ASSERT_EQ(url.has_value(), c.ok) << c.url;
    // Refused URLs have no fields to compare.
    if (!url) continue;
    EXPECT_EQ(url->secure, c.secure) << c.url;
    EXPECT_EQ(url->host, c.host) << c.url;
    EXPECT_EQ(url->port, c.port) << c.url;
    EXPECT_EQ(url->host_header, c.host_header) << c.url;
    EXPECT_EQ(url->target, c.target) << c.url;
  }
}

// The credentials in the query never survive into a loggable text.
TEST(ParseWsUrl, RedactionDropsTheQuery) {
  const std::string url = "wss://h.example:8443/stream?X-Amz-Credential=AKIA%2F&X-Amz-Signature=abcdef123456";
  EXPECT_EQ(parse_ws_url(url)->redacted(), "wss://h.example:8443/stream");
  // The message holds the full URL and, separately, its bare query; neither may leave the secrets
  // behind.
  const std::string scrubbed = scrub_url("failed for " + url + " and ?X-Amz-Credential=AKIA%2F&X-Amz-Signature=abcdef123456", url);
  EXPECT_EQ(scrubbed.find("AKIA"), std::string::npos) << scrubbed;
  EXPECT_EQ(scrubbed.find("abcdef123456"), std::string::npos) << scrubbed;
  EXPECT_EQ(scrub_url("Connection refused", url), "Connection refused");
}

}  // namespace
}  // namespace zub::call
