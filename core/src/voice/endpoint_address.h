#pragma once
// Whether the realtime endpoint runs on this machine, which decides the peer's candidates:
// libnice leaves loopback out unless told, and an address it is told replaces its automatic
// discovery of interfaces. So a local endpoint gets loopback, a remote one every interface.

#include <string_view>

namespace zub::voice {

// True for an http(s) URL whose host is "localhost", an address in 127.0.0.0/8 or "::1".
// Anything else, unreadable URLs included, counts as remote.
bool endpoint_on_this_machine(std::string_view url);

}  // namespace zub::voice
