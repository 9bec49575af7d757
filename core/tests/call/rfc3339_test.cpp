/*
 * Checks that format_rfc3339 writes a UTC time with +00:00 and only the fraction digits it needs,
 * that parse_rfc3339 reads each such text back to the same instant, and that parsing maps other
 * offsets to UTC and gives an empty result for malformed text.
 */
#include "call/rfc3339.h"

#include <gtest/gtest.h>

namespace zub::call {
namespace {

using namespace std::chrono;

// Start times are written with +00:00 and only the sub-second digits needed.
TEST(Rfc3339, FormatsUtcWithMinimalFraction) {
  const WallTime base = sys_days{year{2026} / 3 / 1} + hours{9} + minutes{15} + seconds{2};
  struct Case {
    nanoseconds extra;
    const char* text;
  };
  const Case cases[] = {
      {nanoseconds{0}, "2026-03-01T09:15:02+00:00"},
      {milliseconds{120}, "2026-03-01T09:15:02.120+00:00"},
      {microseconds{123456}, "2026-03-01T09:15:02.123456+00:00"},
      {nanoseconds{123456789}, "2026-03-01T09:15:02.123456789+00:00"},
  };
  for (const auto& c : cases) {
    // The 120 ms case shows the fraction is kept in groups of three digits: .120, not .12.
    const WallTime t = base + duration_cast<WallTime::duration>(c.extra);
    EXPECT_EQ(format_rfc3339(t), c.text);
    EXPECT_EQ(parse_rfc3339(c.text), t) << c.text;
  }
}

// Other offsets parse to the same instant; malformed texts do not parse.
TEST(Rfc3339, ParsesOffsetsAndRefusesGarbage) {
  EXPECT_EQ(parse_rfc3339("2026-03-01T10:15:02+01:00"), parse_rfc3339("2026-03-01T09:15:02Z"));
  // A negative offset is added back: 04:00:02 plus 5:15 is 09:15:02 UTC.
  EXPECT_EQ(parse_rfc3339("2026-03-01T04:00:02-05:15"), parse_rfc3339("2026-03-01T09:15:02Z"));
  // Each text fails for one reason: empty, date only, month 13, February 30, no offset, empty
  // fraction, offset without a colon, trailing text.
  for (const char* bad : {"", "2026-03-01", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2026-03-01T09:15:02",
                          "2026-03-01T09:15:02.Z", "2026-03-01T09:15:02+0100", "2026-03-01T09:15:02Zjunk"}) {
    EXPECT_FALSE(parse_rfc3339(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace zub::call
