#pragma once
// Collects the Call engine's log lines so tests can check the fixed texts (and that
// secrets never appear in them).

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "call/call_log.h"

namespace zub::call::testing {

class LogCapture {
 public:
  // The capturing sink is added once and never removed, so threads that log while a
  // capture begins or ends never see the logger's sink list change.
  LogCapture() : sink_(shared_sink()), first_(sink_->size()) {}
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged since this capture began.
  std::vector<std::string> lines() const { return sink_->lines_from(first_); }

  bool contains(const std::string& text) const { return count(text) > 0; }

  // How many lines hold `text`.
  std::size_t count(const std::string& text) const {
    std::size_t seen = 0;
    for (const auto& line : lines()) seen += line.find(text) != std::string::npos ? 1 : 0;
    return seen;
  }

 private:
  class Sink final : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::size_t size() {
      std::lock_guard lock(mutex_);
      return lines_.size();
    }
    std::vector<std::string> lines_from(std::size_t first) {
      std::lock_guard lock(mutex_);
      return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines_.size())), lines_.end()};
    }

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      lines_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

   private:
    std::vector<std::string> lines_;
  };

  static std::shared_ptr<Sink> shared_sink() {
    static const std::shared_ptr<Sink> sink = [] {
      auto made = std::make_shared<Sink>();
      call_log().sinks().push_back(made);
      call_log().set_level(spdlog::level::trace);
      return made;
    }();
    return sink;
  }

  std::shared_ptr<Sink> sink_;
  std::size_t first_;
};

}  // namespace zub::call::testing
