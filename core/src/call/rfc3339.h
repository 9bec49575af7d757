#pragma once
// RFC 3339 text of UTC instants, as call start times are stored and reported:
// "2026-03-01T09:15:02.123456789+00:00" (sub-second digits only as many as needed: 0, 3, 6 or 9).

#include <optional>
#include <string>
#include <string_view>

#include "call/clock.h"

namespace zub::call {

std::string format_rfc3339(WallTime instant);

// Accepts any offset ("Z", "+00:00", "-05:30") and 0–9 fractional digits.
std::optional<WallTime> parse_rfc3339(std::string_view text);

}  // namespace zub::call
