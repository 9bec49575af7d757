#pragma once
// Records every call-event the engine emits and lets a test wait for one.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "shell/event_emitter.h"

namespace zub::call::testing {

class RecordingEmitter final : public shell::EventEmitter {
 public:
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    {
      std::lock_guard lock(mutex_);
      channels_.emplace_back(event);
      events_.push_back(payload);
    }
    changed_.notify_all();
  }

  std::vector<nlohmann::json> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<std::string> channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
  }

  // The `type` of every event so far, in order.
  std::vector<std::string> types() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.value("type", ""));
    return out;
  }

  // Waits until an event of `type` has been emitted (at least `count` of them).
  bool wait_for(const std::string& type, std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      std::size_t seen = 0;
      for (const auto& e : events_) seen += e.value("type", "") == type ? 1 : 0;
      return seen >= count;
    });
  }

  std::size_t count(const std::string& type) const {
    std::lock_guard lock(mutex_);
    std::size_t seen = 0;
    for (const auto& e : events_) seen += e.value("type", "") == type ? 1 : 0;
    return seen;
  }

 private:
  mutable std::mutex mutex_;  // guards the lists
  std::condition_variable changed_;
  std::vector<std::string> channels_;
  std::vector<nlohmann::json> events_;
};

}  // namespace zub::call::testing
