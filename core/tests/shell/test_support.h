/*
 * Gives the shell tests three helpers. RecordingEmitter keeps every emitted event with its payload
 * behind a mutex, so tests can read events that were emitted on other threads. LogCapture points
 * spdlog's default logger at a string for its lifetime. TempDir makes a randomly named folder
 * under the system temp directory and deletes it, with everything inside, on destruction.
 */
#pragma once
// Helpers shared by the shell tests: an event recorder, a log capture and a temp folder.

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/event_emitter.h"

namespace zub::shell::testing {

class RecordingEmitter final : public EventEmitter {
 public:
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), payload);
  }
  // Returns a copy, so callers read a snapshot while commands may still be emitting.
  std::vector<std::pair<std::string, nlohmann::json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::json>> events_;
};

// Sends every log line to a string for as long as it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_)) {
    previous_ = spdlog::default_logger();
    auto capture = std::make_shared<spdlog::logger>("capture", sink_);
    capture->set_level(spdlog::level::trace);
    spdlog::set_default_logger(capture);
    // Any logger registered as shell is dropped on entry and again on exit, so none is kept across
    // a capture.
    spdlog::drop("shell");
    spdlog::set_level(spdlog::level::trace);
  }
  ~LogCapture() {
    spdlog::drop("shell");
    spdlog::set_default_logger(previous_);
  }
  std::string text() {
    sink_->flush();
    return stream_.str();
  }

 private:
  std::ostringstream stream_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("zub-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zub::shell::testing
