#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "call/event_stream.h"
#include "call_harness.h"
#include "log_capture.h"
#include "transcript_frame.h"
#include "ws_test_server.h"

namespace zub::call {
namespace {

using audio::FakeDevice;
using audio::SampleFormat;
using testing::CallHarness;
using testing::LogCapture;
using testing::transcript_message;
using testing::WsTestServer;

constexpr std::size_t kQuarter = 4000;  // samples of one chunk at 16 kHz

// A final result of one word said between `start` and `end` (stream seconds).
std::string one_word_result(const std::string& id, double start, double end) {
  const std::string times = R"("StartTime":)" + std::to_string(start) + R"(,"EndTime":)" + std::to_string(end);
  return R"({"Transcript":{"Results":[{"ResultId":")" + id + R"(","IsPartial":false,)" + times +
         R"(,"Alternatives":[{"Transcript":"word","Items":[{"Content":"word","Type":"pronunciation",)" + times +
         R"(}]}]}]}})";
}

CallTimings sides_timings() {
  CallTimings timings = testing::fast_timings();
  timings.output_poll = std::chrono::milliseconds(20);
  return timings;
}

// The `other_side` states emitted so far, in order.
std::vector<std::string> other_side_states(CallHarness& harness) {
  std::vector<std::string> states;
  for (const auto& event : harness.events().events()) {
    if (event.value("type", "") == "other_side") states.push_back(event["state"].get<std::string>() + ":" +
                                                                   event["device"].dump());
  }
  return states;
}

std::vector<nlohmann::json> finals(CallHarness& harness) {
  std::vector<nlohmann::json> out;
  for (const auto& event : harness.events().events()) {
    if (event.value("type", "") == "transcript") out.push_back(event["segment"]);
  }
  return out;
}

class SidesTest : public ::testing::Test {
 protected:
  SidesTest() : harness(sides_timings()) {
    mic = harness.add_device({.name = "Mic", .config = {48000, 2, SampleFormat::Float32}}, true);
  }

  std::shared_ptr<FakeDevice> add_output(const std::string& name) {
    return harness.add_device({.name = name + " monitor", .is_monitor = true});
  }

  void start(bool other_side) {
    auto started = harness.run("start_call", {{"websocketUrl", server.url()}, {"otherSide", other_side}});
    ASSERT_TRUE(started.is_ok()) << started.error_message();
    ASSERT_TRUE(harness.events().wait_for("connected"));
    ASSERT_TRUE(server.wait_connected());
    ASSERT_TRUE(mic->wait_until_playing());
  }

  LogCapture logs;
  WsTestServer server;
  CallHarness harness;
  std::shared_ptr<FakeDevice> mic;
};

// Each side speaks in turn; every result is labelled by the side heard during its words,
// the meters show both sides, and the journal-free stream carries one mixed chunk per quarter.
TEST_F(SidesTest, ResultsAreLabelledByTheSideHeardDuringTheirWords) {
  auto speakers = add_output("Speakers");
  harness.audio().set_default_output_monitor("Speakers monitor");
  start(true);
  ASSERT_TRUE(speakers->wait_until_playing());
  ASSERT_TRUE(harness.events().wait_for("other_side"));

  // Chunk 0: you talk. Chunk 1: the prospect talks (delivered ahead, as its device may).
  mic->deliver(std::vector<float>(kQuarter, 0.1f));
  speakers->deliver(std::vector<float>(kQuarter, 0.1f));
  mic->deliver(std::vector<float>(kQuarter, 0.0f));
  ASSERT_TRUE(server.wait_for_messages(2));

  server.send_binary(transcript_message(one_word_result("a", 0.05, 0.20)));
  server.send_binary(transcript_message(one_word_result("b", 0.26, 0.30)));
  ASSERT_TRUE(harness.events().wait_for("transcript", 2));
  const auto segments = finals(harness);
  EXPECT_EQ(segments[0]["side"], "you");
  EXPECT_EQ(segments[1]["side"], "prospect");
  EXPECT_EQ(segments[1]["speaker"], "spk_0") << "the speaker keeps its meaning";

  ASSERT_TRUE(harness.events().wait_for("sides"));
  for (const auto& event : harness.events().events()) {
    if (event.value("type", "") != "sides") continue;
    EXPECT_TRUE(event["you"].is_number());
    EXPECT_TRUE(event["prospect"].is_number()) << "the other side is captured";
  }
  EXPECT_EQ(other_side_states(harness), std::vector<std::string>{"on:\"Speakers monitor\""});
  ASSERT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_TRUE(speakers->wait_until_closed());
}

// Levels that stay the same are not sent again: a quiet line would otherwise send the same
// zeros twice a second for the whole call.
TEST_F(SidesTest, SendsLevelsOnlyWhenTheyChange) {
  auto speakers = add_output("Speakers");
  harness.audio().set_default_output_monitor("Speakers monitor");
  start(true);
  ASSERT_TRUE(speakers->wait_until_playing());
  mic->deliver(std::vector<float>(kQuarter, 0.1f));
  ASSERT_TRUE(harness.events().wait_for("sides", 1));
  // Silence, a chunk at a time, for long enough to be reported several times over.
  const auto deliver_silence = [&](std::chrono::milliseconds during) {
    for (const auto end = std::chrono::steady_clock::now() + during; std::chrono::steady_clock::now() < end;) {
      mic->deliver(std::vector<float>(kQuarter, 0.0f));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  deliver_silence(std::chrono::milliseconds(700));
  ASSERT_TRUE(harness.events().wait_for("sides", 2)) << "the drop to silence is sent";
  deliver_silence(std::chrono::milliseconds(1500));
  EXPECT_EQ(harness.events().count("sides"), 2u) << "and then nothing until the levels change";
  mic->deliver(std::vector<float>(kQuarter, 0.1f));
  EXPECT_TRUE(harness.events().wait_for("sides", 3));
  ASSERT_TRUE(harness.run("stop_call").is_ok());
}

// The default output changes, fails, vanishes and comes back: capture follows it, the call
// goes on with the microphone alone meanwhile, and a failed output is not retried until the
// default changes.
TEST_F(SidesTest, FollowsTheDefaultOutputAndNeverStopsTheCall) {
  auto speakers = add_output("Speakers");
  auto headset = add_output("Headset");
  harness.audio().set_default_output_monitor("Speakers monitor");
  start(true);
  ASSERT_TRUE(harness.events().wait_for("other_side", 1));

  harness.audio().set_default_output_monitor("Headset monitor");
  ASSERT_TRUE(harness.events().wait_for("other_side", 2));
  EXPECT_TRUE(headset->wait_until_playing());
  EXPECT_TRUE(speakers->wait_until_closed()) << "the old output is let go";

  ASSERT_TRUE(headset->fail("the device was unplugged"));
  ASSERT_TRUE(harness.events().wait_for("other_side", 3));
  EXPECT_TRUE(headset->wait_until_closed());

  harness.audio().set_default_output_monitor(std::nullopt);
  harness.audio().set_default_output_monitor("Speakers monitor");
  ASSERT_TRUE(harness.events().wait_for("other_side", 4));
  EXPECT_TRUE(speakers->wait_until_playing());

  EXPECT_EQ(other_side_states(harness),
            (std::vector<std::string>{"on:\"Speakers monitor\"", "switched:\"Headset monitor\"",
                                      "lost:\"Headset monitor\"", "switched:\"Speakers monitor\""}));
  EXPECT_TRUE(mic->playing());
  EXPECT_EQ(harness.events().count("stopped"), 0u);
  EXPECT_EQ(harness.events().count("error"), 0u);
  ASSERT_TRUE(harness.run("stop_call").is_ok());
}

struct MicOnlyCase {
  const char* name;
  bool other_side;
  bool output_monitor;    // the desktop offers one
  bool echo_canceller;    // the audio system can build a stream of both sides
  std::vector<std::string> other_side_states;
};

class SidesMicOnly : public SidesTest, public ::testing::WithParamInterface<MicOnlyCase> {};

// Without an output to hear, without the means to hear it, or with the setting off, the
// call is the microphone's alone: it records, and no result is labelled.
TEST_P(SidesMicOnly, NoSideWithoutTheOtherSide) {
  const MicOnlyCase& c = GetParam();
  if (c.output_monitor) {
    add_output("Speakers");
    harness.audio().set_default_output_monitor("Speakers monitor");
  }
  if (!c.echo_canceller) harness.audio().set_sides_error("webrtcdsp is missing");
  start(c.other_side);
  // A quarter second whichever way it is read: 16 kHz mono, or the device's 48 kHz stereo.
  mic->deliver(std::vector<float>(24000, 0.1f));
  ASSERT_TRUE(server.wait_for_messages(1));
  server.send_binary(transcript_message(one_word_result("a", 0.05, 0.20)));
  ASSERT_TRUE(harness.events().wait_for("transcript"));
  EXPECT_FALSE(finals(harness)[0].contains("side"));
  EXPECT_EQ(other_side_states(harness), c.other_side_states);
  for (const auto& event : harness.events().events()) {
    if (event.value("type", "") == "sides") {
      EXPECT_TRUE(event["prospect"].is_null());
    }
  }
  ASSERT_TRUE(harness.run("stop_call").is_ok());
}

INSTANTIATE_TEST_SUITE_P(Cases, SidesMicOnly,
                         ::testing::Values(MicOnlyCase{"NoOutputMonitor", true, false, true, {"unavailable:null"}},
                                           MicOnlyCase{"NoEchoCanceller", true, true, false, {"unavailable:null"}},
                                           MicOnlyCase{"SettingOff", false, true, true, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

// other_side_support names the default output's monitor, or says there is none.
TEST(OtherSideSupport, NamesTheDefaultOutputsMonitor) {
  CallHarness harness;
  auto none = harness.run("other_side_support");
  ASSERT_TRUE(none.is_ok());
  EXPECT_EQ(none.value().dump(), R"({"supported":false,"device":null})");
  harness.add_device({.name = "Speakers monitor", .is_monitor = true});
  harness.audio().set_default_output_monitor("Speakers monitor");
  auto found = harness.run("other_side_support");
  ASSERT_TRUE(found.is_ok());
  EXPECT_EQ(found.value().dump(), R"({"supported":true,"device":"Speakers monitor"})");
}

TEST(StartCallOtherSide, RejectsANonBoolean) {
  CallHarness harness;
  auto outcome = harness.run("start_call", {{"websocketUrl", "ws://127.0.0.1:1"}, {"otherSide", "yes"}});
  EXPECT_FALSE(outcome.is_ok());
  EXPECT_EQ(outcome.error_message(), "invalid args `otherSide` for command `start_call`: expected a boolean");
}

}  // namespace
}  // namespace zub::call
