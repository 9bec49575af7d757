/*
 * Formats and parses timestamps in RFC 3339 form. Formatting always writes UTC as +00:00 with the
 * shortest fraction of 0, 3, 6 or 9 digits. Parsing reads a fixed-position date and time, an
 * optional fraction, and Z or a ±hh:mm offset, and returns nullopt for anything else.
 */
#include "call/rfc3339.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>

namespace zub::call {
namespace {

using namespace std::chrono;

// Every character must be a digit, so a sign or space that from_chars would otherwise meet is
// rejected first.
bool read_int(std::string_view text, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > text.size()) return false;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return std::from_chars(text.data() + pos, text.data() + pos + len, out).ec == std::errc{};
}

bool expect(std::string_view text, std::size_t pos, char c) { return pos < text.size() && text[pos] == c; }

}  // namespace

std::string format_rfc3339(WallTime instant) {
  const auto ns_total = time_point_cast<nanoseconds>(instant);
  // floor, not truncation, keeps the time of day non-negative for instants before 1970.
  const auto day = floor<days>(ns_total);
  const year_month_day date{day};
  const hh_mm_ss<nanoseconds> time{ns_total - day};
  const long long nanos = time.subseconds().count();
  std::string fraction;
  // Example: 0.25 s gives ".250"; 1500 ns gives ".000001500".
  if (nanos % 1'000'000'000 == 0) {
    fraction = "";
  } else if (nanos % 1'000'000 == 0) {
    fraction = fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    fraction = fmt::format(".{:06}", nanos / 1'000);
  } else {
    fraction = fmt::format(".{:09}", nanos);
  }
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), fraction);
}

std::optional<WallTime> parse_rfc3339(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The date and time separator may be 'T', 't' or a space.
  if (!read_int(text, 0, 4, y) || !expect(text, 4, '-') || !read_int(text, 5, 2, mo) || !expect(text, 7, '-') ||
      !read_int(text, 8, 2, d) || !(expect(text, 10, 'T') || expect(text, 10, 't') || expect(text, 10, ' ')) ||
      !read_int(text, 11, 2, h) || !expect(text, 13, ':') || !read_int(text, 14, 2, mi) || !expect(text, 16, ':') ||
      !read_int(text, 17, 2, s)) {
    return std::nullopt;
  }
  std::size_t pos = 19;
  long long nanos = 0;
  if (expect(text, pos, '.')) {
    ++pos;
    int digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      // Digits past the ninth are read but dropped, not rounded; ".5" scales to 500000000 ns.
      if (digits < 9) {
        nanos = nanos * 10 + (text[pos] - '0');
        ++digits;
      }
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 9; ++digits) nanos *= 10;
  }
  int offset_minutes = 0;
  if (expect(text, pos, 'Z') || expect(text, pos, 'z')) {
    ++pos;
  } else if (expect(text, pos, '+') || expect(text, pos, '-')) {
    const int sign = text[pos] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    // The offset needs the colon form; its hours and minutes are not range-checked.
    if (!read_int(text, pos + 1, 2, oh) || !expect(text, pos + 3, ':') || !read_int(text, pos + 4, 2, om)) {
      return std::nullopt;
    }
    offset_minutes = sign * (oh * 60 + om);
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Seconds up to 60 pass and a 60 rolls into the next minute; ok() rejects dates such as February
  // 30.
  if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // Subtracting the offset gives UTC: 10:00+02:00 becomes 08:00Z.
  const auto instant = sys_days{date} + hours{h} + minutes{mi} + seconds{s} + nanoseconds{nanos} -
                       minutes{offset_minutes};
  // time_point_cast truncates anything finer than WallTime's duration.
  return time_point_cast<WallTime::duration>(instant);
}

}  // namespace zub::call
