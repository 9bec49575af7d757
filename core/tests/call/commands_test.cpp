#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <regex>

#include "call/rfc3339.h"
#include "call_harness.h"
#include "log_capture.h"
#include "ws_test_server.h"

namespace zub::call {
namespace {

using audio::FakeDeviceSetup;
using audio::SampleFormat;
using testing::CallHarness;
using testing::LogCapture;
using testing::WsTestServer;
using namespace std::chrono_literals;

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { mic = harness.add_device({.name = "Mic", .config = {48000, 2, SampleFormat::Float32}}, true); }

  // Starts a call on the default device and waits until it streams.
  std::string start_streaming() {
    auto started = harness.start(server.url());
    EXPECT_TRUE(started.is_ok()) << started.error_message();
    EXPECT_TRUE(harness.events().wait_for("connected"));
    EXPECT_TRUE(mic->wait_until_playing());
    return started.is_ok() ? started.value()["id"].get<std::string>() : "";
  }

  LogCapture logs;
  WsTestServer server;
  CallHarness harness;
  std::shared_ptr<audio::FakeDevice> mic;
};

// start_call answers with the session, emits connecting, and stop_call answers with the result.
TEST_F(CommandsTest, StartAndStopACall) {
  auto started = harness.start(server.url());
  ASSERT_TRUE(started.is_ok()) << started.error_message();
  const auto& session = started.value();
  const std::string id = session["id"];
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_TRUE(parse_rfc3339(session["started_at"].get<std::string>()).has_value());
  EXPECT_NE(session["started_at"].get<std::string>().find("+00:00"), std::string::npos);
  EXPECT_EQ(session["sample_rate"], 48000);
  EXPECT_EQ(session["channels"], 2);
  EXPECT_EQ(harness.events().types().front(), "connecting");
  EXPECT_EQ(harness.events().channels().front(), "call-event");
  ASSERT_TRUE(harness.events().wait_for("connected"));
  ASSERT_TRUE(mic->wait_until_playing());
  EXPECT_TRUE(logs.contains("Call started: " + id));

  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok()) << stopped.error_message();
  EXPECT_EQ(stopped.value()["session_id"], id);
  EXPECT_EQ(stopped.value()["transcript_segments"], 0);
  EXPECT_EQ(harness.events().types(), (std::vector<std::string>{"connecting", "connected", "stopped"}));
  EXPECT_TRUE(logs.contains("Call stopped: " + id + " ("));
  EXPECT_TRUE(mic->wait_until_closed()) << "the microphone is released";
}

// Commands that need a call reject with "Recording not started" when there is none.
TEST_F(CommandsTest, CommandsWithoutACall) {
  for (const char* command : {"stop_call", "pause_call", "resume_call"}) {
    auto outcome = harness.run(command);
    EXPECT_FALSE(outcome.is_ok()) << command;
    EXPECT_EQ(outcome.error_message(), "Recording not started") << command;
  }
  EXPECT_TRUE(harness.events().types().empty());
}

// A second start_call while a call runs is refused and starts nothing.
TEST_F(CommandsTest, StartWhileBusy) {
  start_streaming();
  auto again = harness.start(server.url());
  EXPECT_EQ(again.error_message(), "Recording already in progress");
  EXPECT_EQ(harness.events().count("connecting"), 1u);
  EXPECT_EQ(mic->streams_built(), 1);
  EXPECT_EQ(server.connections(), 1);
}

// Two start_calls racing each other: exactly one call exists afterwards.
TEST_F(CommandsTest, ConcurrentStartsLeaveOneCall) {
  std::vector<shell::CommandOutcome> outcomes;
  std::vector<std::thread> threads;
  std::mutex mutex;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      auto outcome = harness.start(server.url());
      std::lock_guard lock(mutex);
      outcomes.push_back(outcome);
    });
  }
  for (auto& t : threads) t.join();
  int ok = 0;
  for (const auto& o : outcomes) {
    if (o.is_ok()) {
      ++ok;
    } else {
      EXPECT_EQ(o.error_message(), "Recording already in progress");
    }
  }
  EXPECT_EQ(ok, 1);
  ASSERT_TRUE(harness.events().wait_for("connected"));
  ASSERT_TRUE(mic->wait_until_playing());
  EXPECT_EQ(mic->streams_built(), 1) << "no orphaned capture";
  EXPECT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_TRUE(mic->wait_until_closed());
}

// start_call's device errors reject with their display texts and emit nothing.
TEST(StartCallDevices, RejectsWithTheErrorTexts) {
  struct Case {
    const char* name;
    std::function<void(CallHarness&)> setup;
    nlohmann::json args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"unknown device and no default", [](CallHarness& h) { h.add_device({.name = "Mic"}); },
       {{"websocketUrl", "ws://127.0.0.1:1/"}, {"deviceId", "USB Headset"}}, "Audio error: Device not found: USB Headset"},
      {"device without input", [](CallHarness& h) { h.add_device({.name = "Speakers", .has_input = false}); },
       {{"websocketUrl", "ws://127.0.0.1:1/"}, {"deviceId", "Speakers"}}, "Audio error: Device not found: Speakers"},
      {"no default input", [](CallHarness&) {}, {{"websocketUrl", "ws://127.0.0.1:1/"}, {"deviceId", nullptr}},
       "No audio devices found"},
      {"no default input, deviceId absent", [](CallHarness& h) { h.add_device({.name = "Mic"}); },
       {{"websocketUrl", "ws://127.0.0.1:1/"}}, "No audio devices found"},
      {"device list unreadable", [](CallHarness& h) { h.audio().set_list_error("PulseAudio is not running"); },
       {{"websocketUrl", "ws://127.0.0.1:1/"}, {"deviceId", "Mic"}}, "Audio error: PulseAudio is not running"},
      {"configuration unreadable",
       [](CallHarness& h) { h.add_device({.name = "Mic", .config_error = "The device is busy"}, true); },
       {{"websocketUrl", "ws://127.0.0.1:1/"}}, "Audio error: The device is busy"},
      {"no URL", [](CallHarness& h) { h.add_device({.name = "Mic"}, true); }, nlohmann::json::object(),
       "invalid args `websocketUrl` for command `start_call`: expected a string"},
  };
  for (const auto& c : cases) {
    CallHarness harness;
    c.setup(harness);
    auto outcome = harness.run("start_call", c.args);
    EXPECT_FALSE(outcome.is_ok()) << c.name;
    EXPECT_EQ(outcome.error_message(), c.error) << c.name;
    EXPECT_TRUE(harness.events().types().empty()) << c.name;
    EXPECT_TRUE(harness.slot_empty()) << c.name;
  }
}

// A chosen microphone that has gone gives way to the default one, with a log line.
TEST_F(CommandsTest, AChosenDeviceThatHasGoneFallsBackToTheDefault) {
  auto started = harness.start(server.url(), "USB Headset");
  ASSERT_TRUE(started.is_ok()) << started.error_message();
  EXPECT_TRUE(mic->wait_until_playing()) << "the default microphone records";
  EXPECT_TRUE(logs.contains("Chosen microphone is gone: USB Headset; recording the default microphone"));
  EXPECT_TRUE(harness.events().wait_for("connected"));
  EXPECT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_TRUE(mic->wait_until_closed());
}

// A device chosen by name is used even when it is not the default.
TEST_F(CommandsTest, StartsOnANamedDevice) {
  auto usb = harness.add_device({.name = "USB Headset", .config = {16000, 1, SampleFormat::Int16}});
  auto started = harness.start(server.url(), "USB Headset");
  ASSERT_TRUE(started.is_ok()) << started.error_message();
  EXPECT_EQ(started.value()["sample_rate"], 16000);
  EXPECT_EQ(started.value()["channels"], 1);
  EXPECT_TRUE(usb->wait_until_playing());
  EXPECT_EQ(mic->streams_built(), 0);
  EXPECT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_TRUE(usb->wait_until_closed());
}

// Pausing twice emits one event; resuming a running call does nothing.
TEST_F(CommandsTest, PauseAndResumeAreIdempotent) {
  const std::string id = start_streaming();
  auto resumed_running = harness.run("resume_call");
  ASSERT_TRUE(resumed_running.is_ok());
  EXPECT_TRUE(resumed_running.value().is_null());
  EXPECT_EQ(harness.events().count("resumed"), 0u);

  for (int i = 0; i < 2; ++i) {
    auto paused = harness.run("pause_call");
    ASSERT_TRUE(paused.is_ok());
    EXPECT_TRUE(paused.value().is_null());
  }
  EXPECT_EQ(harness.events().count("paused"), 1u);
  EXPECT_TRUE(logs.contains("Call paused: " + id));

  ASSERT_TRUE(harness.run("resume_call").is_ok());
  ASSERT_TRUE(harness.run("resume_call").is_ok());
  EXPECT_EQ(harness.events().count("resumed"), 1u);
  EXPECT_TRUE(logs.contains("Call resumed: " + id));
  EXPECT_TRUE(harness.run("stop_call").is_ok());
}

// Talk time subtracts every pause, also one still open at the stop; the clock is moved by hand.
TEST_F(CommandsTest, PauseAccounting) {
  struct Step {
    const char* command;  // or nullptr: only move the clock
    std::chrono::milliseconds advance;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double duration;
  };
  const std::vector<Case> cases = {
      {"60 s call with a completed 10 s pause", {{nullptr, 20s}, {"pause_call", 10s}, {"resume_call", 30s}}, 50.0},
      {"stopped while paused: the open pause is not talk time", {{nullptr, 10s}, {"pause_call", 5s}}, 10.0},
      {"two pauses", {{"pause_call", 2500ms}, {"resume_call", 1s}, {"pause_call", 1500ms}, {"resume_call", 0s}}, 1.0},
      {"sub-second pauses truncate to whole ms", {{"pause_call", 1234ms}, {"resume_call", 766ms}}, 0.766},
  };
  for (const auto& c : cases) {
    const std::string id = start_streaming();
    for (const auto& step : c.steps) {
      if (step.command) {
        ASSERT_TRUE(harness.run(step.command).is_ok()) << c.name;
      }
      harness.clock().advance(step.advance);
    }
    auto stopped = harness.run("stop_call");
    ASSERT_TRUE(stopped.is_ok()) << c.name;
    EXPECT_DOUBLE_EQ(stopped.value()["duration_secs"].get<double>(), c.duration) << c.name;
    ASSERT_TRUE(mic->wait_until_closed());
  }
  EXPECT_TRUE(logs.contains("(50.0s, 0 segments)"));
}

// Talk time follows the monotonic clock: setting the wall clock back an hour mid-call changes nothing.
TEST_F(CommandsTest, TalkTimeIgnoresWallClockChanges) {
  start_streaming();
  harness.clock().advance(30s);
  harness.clock().set_wall_clock(std::chrono::system_clock::now() - 1h);
  harness.clock().advance(12s);
  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok());
  EXPECT_DOUBLE_EQ(stopped.value()["duration_secs"].get<double>(), 42.0);
}

// A capture thread that cannot start leaves no call behind: the next start_call works.
TEST_F(CommandsTest, FailedCaptureStartLeavesNoGhostCall) {
  harness.state().start_capture = [](CaptureParams) { return false; };
  auto refused = harness.start(server.url());
  EXPECT_EQ(refused.error_message(),
            "Audio error: Could not start audio capture; close other apps using the microphone and try again");
  EXPECT_TRUE(harness.slot_empty());
  EXPECT_EQ(harness.events().types(), (std::vector<std::string>{"connecting", "stopped"}));

  harness.state().start_capture = nullptr;
  start_streaming();
  EXPECT_TRUE(harness.run("stop_call").is_ok());
}

// A microphone that cannot be opened ends the call: the error event, then stopped, and
// the slot is free for the next start — whether the stream had connected or not.
TEST(StartCallWithoutMicrophone, EndsTheCallWithTheErrorEvent) {
  for (const bool server_up : {true, false}) {
    // A server that never answers the handshake keeps the stream connecting while the microphone fails.
    WsTestServer server(server_up ? WsTestServer::Mode::Normal : WsTestServer::Mode::SilentHandshake);
    CallHarness harness;
    harness.add_device({.name = "Mic", .play_error = "Device or resource busy"}, true);
    auto started = harness.start(server.url());
    ASSERT_TRUE(started.is_ok()) << started.error_message();
    ASSERT_TRUE(harness.events().wait_for("stopped")) << server_up;
    std::vector<std::string> types = harness.events().types();
    std::erase(types, "connected");
    EXPECT_EQ(types, (std::vector<std::string>{"connecting", "error", "stopped"})) << server_up;
    bool found = false;
    for (const auto& event : harness.events().events()) {
      if (event["type"] == "error") {
        found = true;
        EXPECT_EQ(event["message"],
                  "Audio error: Could not open the microphone (Device or resource busy). Check that it is plugged in "
                  "and not in use by another app, then start the call again.");
      }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(harness.wait_for_slot_empty());
    EXPECT_EQ(harness.run("stop_call").error_message(), "Recording not started");
  }
}

// Quitting mid-call: the call is stopped and its capture thread has finished before the
// harness tears down the async pool (a capture thread outliving it wrote into freed memory).
TEST_F(CommandsTest, ExitDuringALiveCall) {
  start_streaming();
  EXPECT_TRUE(stop_calls_at_exit(harness.registry(), 10s));
  EXPECT_TRUE(harness.slot_empty());
  EXPECT_TRUE(mic->wait_until_closed());
  EXPECT_TRUE(logs.contains("Call stopped at exit: "));
  EXPECT_TRUE(stop_calls_at_exit(harness.registry(), 10s)) << "nothing to stop is fine too";
}

// get_audio_devices lists inputs in order; every device named like the default is marked;
// an output's monitor is not offered as a microphone.
TEST(GetAudioDevices, ListsInputsWithTheDefaultMarked) {
  CallHarness harness;
  harness.add_device({.name = "Built-in Microphone"});
  harness.add_device({.name = "Speakers", .has_input = false});
  harness.add_device({.name = "Broken", .name_fails = true});
  harness.add_device({.name = "USB Headset"}, /*is_default=*/true);
  harness.add_device({.name = "USB Headset"});
  harness.add_device({.name = "Monitor of Speakers", .id = "speaker.monitor", .is_monitor = true});
  auto outcome = harness.run("get_audio_devices");
  ASSERT_TRUE(outcome.is_ok()) << outcome.error_message();
  EXPECT_EQ(outcome.value(), nlohmann::ordered_json::parse(R"([
      {"id":"Built-in Microphone","name":"Built-in Microphone","is_default":false},
      {"id":"USB Headset","name":"USB Headset","is_default":true},
      {"id":"USB Headset","name":"USB Headset","is_default":true}])"));
}

// A monitor the desktop made its default source is offered (it is what the desktop records),
// under its unique id with its readable name.
TEST(GetAudioDevices, OffersAMonitorOnlyWhenItIsTheDefault) {
  CallHarness harness;
  harness.add_device({.name = "Monitor of Null Output", .id = "mic.monitor", .is_monitor = true}, true);
  harness.add_device({.name = "Monitor of Null Output", .id = "speaker.monitor", .is_monitor = true});
  auto outcome = harness.run("get_audio_devices");
  ASSERT_TRUE(outcome.is_ok()) << outcome.error_message();
  EXPECT_EQ(outcome.value(), nlohmann::ordered_json::parse(R"([
      {"id":"mic.monitor","name":"Monitor of Null Output","is_default":true}])"));
}

// Without any input device (or a readable list) the answer is "No audio devices found".
TEST(GetAudioDevices, NoDevices) {
  for (bool list_fails : {false, true}) {
    CallHarness harness;
    harness.add_device({.name = "Speakers", .has_input = false});
    if (list_fails) harness.audio().set_list_error("PulseAudio is not running");
    auto outcome = harness.run("get_audio_devices");
    EXPECT_EQ(outcome.error_message(), "No audio devices found") << list_fails;
  }
}

}  // namespace
}  // namespace zub::call
