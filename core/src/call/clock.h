#pragma once
// Time for call start and pause accounting, injectable so tests can run a minute-long call
// in no time. The wall clock only names the start; durations come from the monotonic clock,
// so a clock change during a call (NTP, the user, a time zone) never skews talk time.

#include <chrono>
#include <memory>

namespace zub::call {

using WallTime = std::chrono::system_clock::time_point;
using SteadyTime = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual SteadyTime steady_now() const = 0;
};

class SystemClock final : public Clock {
 public:
  WallTime now() const override { return std::chrono::system_clock::now(); }
  SteadyTime steady_now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace zub::call
