/*
 * Runs the call commands on a two-thread Boost.Asio pool against a fake audio system, with a
 * ManualClock the test moves by hand and journals kept in a temporary folder of its own. The
 * constructor wires the fake audio, the clock, the timings and a JournalStore into one CallState,
 * hands it to the registry and registers the call commands. run() then starts a command's
 * coroutine on the pool and blocks the test thread until it answers. The destructor stops any live
 * call, waits for devices and capture threads to close, and only then stops and joins the pool.
 */
#pragma once
// Runs the real call commands on a real async pool against the fake audio system, with
// a clock the test moves by hand.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <random>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/fake/fake_audio_system.h"
#include "call/call_commands.h"
#include "call/call_state.h"
#include "call/capture_thread.h"
#include "call/journal.h"
#include "recording_emitter.h"

namespace zub::call::testing {

class ManualClock final : public Clock {
 public:
  WallTime now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  SteadyTime steady_now() const override {
    std::lock_guard lock(mutex_);
    return steady_now_;
  }
  // Moving wall and steady time by the same amount keeps them in step, so a duration measured on
  // either clock agrees.
  void advance(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
    steady_now_ += by;
  }
  // A wall-clock change (NTP, the user): talk time must not follow it.
  void set_wall_clock(WallTime to) {
    std::lock_guard lock(mutex_);
    now_ = to;
  }

 private:
  mutable std::mutex mutex_;  // guards now_ and steady_now_
  WallTime now_ = std::chrono::system_clock::now();
  SteadyTime steady_now_ = std::chrono::steady_clock::now();
};

// Shorter waits than the app's, so a test does not sit through them.
inline CallTimings fast_timings() {
  CallTimings timings;
  timings.tick = std::chrono::milliseconds(10);
  timings.stop_wait = std::chrono::milliseconds(300);
  timings.capture_poll = std::chrono::milliseconds(10);
  timings.connect_timeout = std::chrono::milliseconds(5000);
  return timings;
}

class CallHarness {
 public:
  // The work guard keeps io_.run() from returning while no task is queued, so the pool threads
  // outlive the gaps between commands.
  explicit CallHarness(CallTimings timings = fast_timings()) : work_(io_.get_executor()) {
    state_ = std::make_shared<CallState>();
    // audio_ and clock_ are already built here, because default member initializers run before the
    // constructor body.
    state_->audio = audio_;
    state_->clock = clock_;
    state_->timings = timings;
    // Journals go to a folder of this harness, never the user's data folder.
    journal_root_ = std::filesystem::temp_directory_path() /
                    ("zub-harness-journals-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    state_->journals = std::make_shared<JournalStore>(journal_root_);
    registry_.manage(state_);
    register_call_commands(table_);
    // Two threads let a command run while a streaming task already holds the other thread.
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
  }

  ~CallHarness() {
    // Let every call end (workers included) before the pool goes away.
    {
      // Takes the same mutex as slot_empty, so setting the stop flag cannot interleave with a task
      // clearing the slot.
      std::lock_guard lock(state_->active_call->mutex);
      if (state_->active_call->call) state_->active_call->call->stop_flag->store(true);
    }
    for (auto& device : devices_) device->wait_until_closed();
    // Called with a 10-second limit; the work guard is only dropped after this.
    wait_for_capture_threads(std::chrono::seconds(10));
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) thread.join();
    std::error_code ec;
    std::filesystem::remove_all(journal_root_, ec);
  }

  shell::CommandOutcome run(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    const shell::CommandHandler* handler = table_.find(command);
    // An unknown command returns an error at once, without touching the pool.
    if (handler == nullptr) return shell::CommandOutcome::error("not found");
    shell::CommandContext ctx{io_.get_executor(), emitter_, registry_};
    std::promise<shell::CommandOutcome> answer;
    auto answered = answer.get_future();
    boost::asio::co_spawn(
        io_,
        [&]() -> boost::asio::awaitable<void> { answer.set_value(co_await (*handler)(std::move(args), ctx)); },
        [&](std::exception_ptr error) {
          // A thrown exception is stored in the promise, so answered.get() rethrows it on the test
          // thread.
          if (error) answer.set_exception(error);
        });
    return answered.get();
  }

  shell::CommandOutcome start(const std::string& url, nlohmann::json device_id = nullptr) {
    return run("start_call", {{"websocketUrl", url}, {"deviceId", device_id}});
  }

  // A start_call that journals the stream under `key` for the account "user-1".
  shell::CommandOutcome start_journaled(const std::string& url, const std::string& key, double offset_secs = 0) {
    return run("start_call", {{"websocketUrl", url},
                              {"journal", {{"account", "user-1"}, {"key", key}, {"offsetSecs", offset_secs},
                                           {"language", "en-US"}, {"kind", "call"}}}});
  }

  const std::filesystem::path& journal_root() const { return journal_root_; }

  std::shared_ptr<audio::FakeDevice> add_device(audio::FakeDeviceSetup setup, bool is_default = false) {
    const std::string name = setup.name;
    auto device = audio_->add_device(std::move(setup));
    devices_.push_back(device);
    if (is_default) audio_->set_default_input(name);
    return device;
  }

  // The streaming task frees the slot just after its last event: wait for that.
  bool wait_for_slot_empty(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // Uses the real steady clock, not ManualClock, so the limit is real time. It polls every 5 ms,
    // about 2000 checks for the 10-second default.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!slot_empty()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  bool slot_empty() {
    std::lock_guard lock(state_->active_call->mutex);
    return !state_->active_call->call.has_value();
  }

  RecordingEmitter& events() { return emitter_; }
  ManualClock& clock() { return *clock_; }
  audio::FakeAudioSystem& audio() { return *audio_; }
  CallState& state() { return *state_; }
  shell::StateRegistry& registry() { return registry_; }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
  std::shared_ptr<audio::FakeAudioSystem> audio_ = std::make_shared<audio::FakeAudioSystem>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  std::vector<std::shared_ptr<audio::FakeDevice>> devices_;
  std::shared_ptr<CallState> state_;
  shell::StateRegistry registry_;
  shell::CommandTable table_;
  RecordingEmitter emitter_;
  std::filesystem::path journal_root_;
};

}  // namespace zub::call::testing
