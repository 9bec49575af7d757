#pragma once
// Wall-clock time for call start and pause accounting, injectable so tests can run a
// minute-long call in no time.

#include <chrono>
#include <memory>

namespace zub::call {

using WallTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  WallTime now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace zub::call
