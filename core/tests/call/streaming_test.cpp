#include <gtest/gtest.h>

#include <functional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include "call/event_stream.h"
#include "call/streaming_task.h"
#include "frame_relay.h"
#include "recording_emitter.h"
#include "call_harness.h"
#include "log_capture.h"
#include "transcript_frame.h"
#include "ws_test_server.h"

namespace zub::call {
namespace {

using audio::SampleFormat;
using testing::CallHarness;
using testing::LogCapture;
using testing::transcript_message;
using testing::WsTestServer;
using namespace std::chrono_literals;

std::string result_json(const std::string& id, bool partial, const std::string& text) {
  return R"({"Transcript":{"Results":[{"ResultId":")" + id + R"(","IsPartial":)" + (partial ? "true" : "false") +
         R"(,"StartTime":0.5,"EndTime":1.25,"Alternatives":[{"Transcript":")" + text +
         R"(","Items":[{"Speaker":"spk_1","Confidence":0.75}]}]}]}})";
}

class StreamingTest : public ::testing::Test {
 protected:
  explicit StreamingTest(WsTestServer::Mode mode = WsTestServer::Mode::Normal, CallTimings timings = testing::fast_timings())
      : server(mode), harness(timings) {
    mic = harness.add_device({.name = "Mic", .config = {16000, 1, SampleFormat::Float32}}, true);
  }

  std::string start(const std::string& url) {
    auto started = harness.start(url);
    EXPECT_TRUE(started.is_ok()) << started.error_message();
    return started.is_ok() ? started.value()["id"].get<std::string>() : "";
  }

  std::string start_connected() {
    const std::string id = start(server.url());
    EXPECT_TRUE(harness.events().wait_for("connected"));
    EXPECT_TRUE(server.wait_connected());
    EXPECT_TRUE(mic->wait_until_playing());
    return id;
  }

  // After a stream ends by itself the call is gone: the slot is empty and the microphone closed.
  void expect_call_ended_by_stream() {
    EXPECT_TRUE(mic->wait_until_closed()) << "the capture thread was told to stop";
    EXPECT_TRUE(harness.slot_empty());
    EXPECT_EQ(harness.run("stop_call").error_message(), "Recording not started");
  }

  // No log line or event may carry the presigned URL's credentials.
  void expect_no_secret_leaked() {
    for (const auto& line : logs.lines()) EXPECT_EQ(line.find(WsTestServer::kSecret), std::string::npos) << line;
    for (const auto& event : harness.events().events()) {
      EXPECT_EQ(event.dump().find(WsTestServer::kSecret), std::string::npos) << event.dump();
    }
  }

  std::vector<std::string> types_after_connecting() {
    auto types = harness.events().types();
    if (!types.empty() && types.front() == "connecting") types.erase(types.begin());
    return types;
  }

  LogCapture logs;
  WsTestServer server;
  CallHarness harness;
  std::shared_ptr<audio::FakeDevice> mic;
};

// Audio leaves as AudioEvent frames; partial and final results come back as transcript events.
TEST_F(StreamingTest, StreamsAudioAndEmitsTranscripts) {
  const std::string id = start_connected();
  ASSERT_TRUE(mic->deliver(std::vector<float>(4000, 0.25f)));
  ASSERT_TRUE(server.wait_for_messages(1));
  const Bytes sent = server.messages()[0];
  ASSERT_EQ(sent.size(), 8104u);
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 8), (Bytes{0x00, 0x00, 0x1F, 0xA8, 0x00, 0x00, 0x00, 0x58}));
  EXPECT_EQ(server.last_request_target().find("/stream-transcription-websocket?"), 0u) << "the URL is used as given";
  for (const auto& field : server.last_request_fields()) {
    EXPECT_TRUE(field == "Host" || field == "Upgrade" || field == "Connection" || field.rfind("Sec-WebSocket-", 0) == 0)
        << "only the standard upgrade headers, not " << field;
  }

  server.send_binary(transcript_message(result_json("r1", true, "we can")));
  server.send_binary(transcript_message(result_json("r1", false, "we can sign")));
  server.send_binary(transcript_message(result_json("r1", false, "we can sign")));
  ASSERT_TRUE(harness.events().wait_for("transcript", 3));
  std::vector<nlohmann::json> segments;
  for (const auto& e : harness.events().events()) {
    if (e["type"] == "transcript") segments.push_back(e["segment"]);
  }
  EXPECT_EQ(segments[0], nlohmann::json::parse(R"({"id":")" + id + R"(_r1","text":"we can","speaker":"spk_1",)"
                                                R"("is_final":false,"confidence":0.75,"start_time":0.5,"end_time":1.25})"));
  EXPECT_EQ(segments[1]["is_final"], true);
  EXPECT_EQ(segments[1]["id"], segments[0]["id"]) << "partial and final share an id";

  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok());
  EXPECT_EQ(stopped.value()["transcript_segments"], 1) << "a final result counts once";
  expect_no_secret_leaked();
}

// Each audio event leaves as exactly one WebSocket frame, never split into continuations.
TEST_F(StreamingTest, OneFramePerAudioEvent) {
  testing::FrameRelay relay(server.port());
  start(relay.url_for(server.url()));
  ASSERT_TRUE(harness.events().wait_for("connected"));
  ASSERT_TRUE(mic->wait_until_playing());
  ASSERT_TRUE(mic->deliver(std::vector<float>(12000, 0.25f)));
  ASSERT_TRUE(server.wait_for_messages(3));
  const auto frames = relay.frames();
  ASSERT_GE(frames.size(), 3u);
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.opcode, 2) << "a binary frame, no continuation";
    EXPECT_TRUE(frame.fin) << "the whole event in one frame";
  }
  EXPECT_TRUE(harness.run("stop_call").is_ok());
}

// A failure inside the stream after "connected" still ends with "stopped" and frees the slot.
TEST(StreamingFailure, ExceptionAfterConnectedEndsWithStopped) {
  WsTestServer server;
  testing::RecordingEmitter events;
  boost::asio::io_context io;
  auto strand = boost::asio::make_strand(io);
  auto slot = std::make_shared<CallSlot>();
  slot->call.emplace();
  slot->call->session_id = "s1";

  StreamingTaskParams params;
  params.events = &events;
  params.url = server.url();
  params.session_id = "s1";
  params.audio = std::make_shared<AudioQueue>(strand);
  params.stop_flag = slot->call->stop_flag;
  params.segment_count = slot->call->segment_count;
  params.slot = slot;
  params.timings = testing::fast_timings();
  params.on_chunk_sent = [](std::size_t) { throw std::runtime_error("out of memory"); };
  audio::PcmBytes chunk(8000, 0);
  ASSERT_EQ(params.audio->try_push(chunk), AudioQueue::PushResult::Queued);

  auto work = boost::asio::make_work_guard(io);
  std::thread runner([&io] { io.run(); });
  boost::asio::co_spawn(strand, run_streaming_task(std::move(params)), boost::asio::detached);
  EXPECT_TRUE(events.wait_for("stopped"));
  // The slot is cleared in the same handler that emits "stopped": it is done once the loop stops.
  io.stop();
  runner.join();
  EXPECT_EQ(events.types(), (std::vector<std::string>{"connected", "stopped"}));
  EXPECT_FALSE(slot->call.has_value());
}

// Garbage from the server is ignored and the stream carries on.
TEST_F(StreamingTest, IgnoresMalformedServerMessages) {
  start_connected();
  server.send_binary(Bytes{0xFF, 0x00, 0x13});                                   // short, not UTF-8
  server.send_binary(Bytes(64, 0xEE));                                           // total length past the end
  server.send_binary(transcript_message("{\"Transcript\":{\"Results\":7}}"));    // wrong shape
  server.send_binary(transcript_message("not json"));
  server.send_binary(transcript_message(R"({"Message":"An exception"})"));       // no Transcript
  server.send_text("ERROR IN CAPITALS does not count");
  server.send_text("hello");
  const std::string bare = result_json("r9", true, "still here");
  server.send_binary(Bytes(bare.begin(), bare.end()));  // unframed JSON is read as text
  ASSERT_TRUE(harness.events().wait_for("transcript"));
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "transcript"}));
  EXPECT_TRUE(harness.run("stop_call").is_ok());
}

// A text message with "error" ends the stream: error with the whole text, then stopped.
TEST_F(StreamingTest, ServerErrorTextEndsTheCall) {
  start_connected();
  server.send_text("BadRequestException: Error in " + server.url());
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "error", "stopped"}));
  const std::string message = harness.events().events()[2]["message"];
  EXPECT_EQ(message.find("BadRequestException: Error in "), 0u);
  expect_call_ended_by_stream();
  expect_no_secret_leaked();
}

// The server closing the connection ends the call with stopped alone.
TEST_F(StreamingTest, ServerCloseEndsTheCall) {
  start_connected();
  server.close();
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "stopped"}));
  expect_call_ended_by_stream();
}

// A connection that breaks is a read failure: logged, error with its text, then stopped.
TEST_F(StreamingTest, ReadFailureEndsTheCall) {
  start_connected();
  server.drop();
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "error", "stopped"}));
  const std::string message = harness.events().events()[2]["message"];
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(logs.contains("WebSocket error: " + message));
  expect_call_ended_by_stream();
}

// After a stream failure a new call starts at once.
TEST_F(StreamingTest, NewCallRightAfterAFailure) {
  start_connected();
  server.close();
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  ASSERT_TRUE(mic->wait_until_closed());
  const std::string second = start(server.url());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(harness.events().wait_for("connected", 2));
  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok());
  EXPECT_EQ(stopped.value()["session_id"], second);
}

// stop_call during a quiet stream: stopped arrives before stop_call resolves.
TEST_F(StreamingTest, StopDuringAQuietStream) {
  start_connected();
  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok());
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "stopped"}));
  EXPECT_TRUE(mic->wait_until_closed());
}

// A refused connection reports error only (no stopped) and frees the slot.
TEST(StreamingConnect, RefusedConnectionsReportErrorOnly) {
  WsTestServer refusing(WsTestServer::Mode::Refuse);
  struct Case {
    std::string name;
    std::string url;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"HTTP refusal", refusing.url(), "HTTP error: 403 Forbidden"},
      {"nothing listening", "ws://127.0.0.1:1/stream?" + std::string(WsTestServer::kSecret), "Connection refused"},
      {"not a WebSocket URL", "https://example.com/?" + std::string(WsTestServer::kSecret),
       "The streaming URL is not a valid ws:// or wss:// URL"},
  };
  for (const auto& c : cases) {
    LogCapture logs;
    CallHarness harness;
    auto mic = harness.add_device({.name = "Mic"}, true);
    ASSERT_TRUE(harness.start(c.url).is_ok()) << c.name;
    ASSERT_TRUE(harness.events().wait_for("error")) << c.name;
    ASSERT_TRUE(mic->wait_until_closed()) << c.name;
    EXPECT_TRUE(harness.slot_empty()) << c.name;
    EXPECT_EQ(harness.events().types(), (std::vector<std::string>{"connecting", "error"})) << c.name;
    EXPECT_EQ(harness.events().events()[1]["message"], c.error) << c.name;
    EXPECT_TRUE(logs.contains("Failed to connect to AWS Transcribe: " + c.error)) << c.name;
    for (const auto& line : logs.lines()) EXPECT_EQ(line.find(WsTestServer::kSecret), std::string::npos) << line;
  }
}

// Stopping while the handshake hangs ends the task at once instead of waiting for the server.
TEST(StreamingConnect, StopWhileConnecting) {
  WsTestServer silent(WsTestServer::Mode::SilentHandshake);
  CallHarness harness;
  auto mic = harness.add_device({.name = "Mic"}, true);
  ASSERT_TRUE(harness.start(silent.url()).is_ok());
  ASSERT_TRUE(mic->wait_until_playing());
  ASSERT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_EQ(harness.events().types(), (std::vector<std::string>{"connecting", "stopped"}));
}

// A handshake that never completes times out with an error.
TEST(StreamingConnect, HandshakeTimesOut) {
  WsTestServer silent(WsTestServer::Mode::SilentHandshake);
  CallTimings timings = testing::fast_timings();
  timings.connect_timeout = 200ms;
  CallHarness harness(timings);
  auto mic = harness.add_device({.name = "Mic"}, true);
  ASSERT_TRUE(harness.start(silent.url()).is_ok());
  ASSERT_TRUE(harness.events().wait_for("error"));
  EXPECT_EQ(harness.events().events()[1]["message"], "The connection timed out after 0.2 s");
  ASSERT_TRUE(mic->wait_until_closed());
  EXPECT_TRUE(harness.slot_empty());
}

CallTimings with_send_timeout(std::chrono::milliseconds limit) {
  CallTimings timings = testing::fast_timings();
  timings.send_timeout = limit;
  return timings;
}

class StalledServerTest : public StreamingTest {
 protected:
  explicit StalledServerTest(std::chrono::milliseconds send_timeout = 300ms)
      : StreamingTest(WsTestServer::Mode::Stall, with_send_timeout(send_timeout)) {}

  // Feeds paced audio until `done` holds or the stream has ended.
  bool feed_until(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      if (done()) return true;
      mic->deliver(std::vector<float>(4000, 0.25f));
      if (harness.events().wait_for("stopped", 1, 5ms)) return true;
    }
    return false;
  }

  // Until the stalled server has backed the socket up so far that the queue stayed full
  // for over a second (two drop reports, which come at most once a second). One overflow
  // alone is not enough: on a busy machine a slow but working stream can fill it a moment.
  bool fill_until_stalled() {
    return feed_until([this] { return logs.count("Audio queue full") >= 2; });
  }
};

// A send that makes no progress fails the stream: logged, then stopped; the microphone closes.
TEST_F(StalledServerTest, StalledSendEndsTheCall) {
  start_connected();
  // However slowly the stream runs, paced audio backs the socket up in the end.
  ASSERT_TRUE(feed_until([] { return false; }));
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  EXPECT_EQ(types_after_connecting(), (std::vector<std::string>{"connected", "stopped"})) << "the cause is only logged";
  EXPECT_TRUE(logs.contains("Failed to send audio: "));
  expect_call_ended_by_stream();
}

class StuckSendTest : public StalledServerTest {
 protected:
  StuckSendTest() : StalledServerTest(60s) {}
};

// stop_call while a send is stuck: the task still ends, and stopped arrives within the stop wait.
TEST_F(StuckSendTest, StopWhileASendIsStuck) {
  start_connected();
  ASSERT_TRUE(fill_until_stalled());
  auto stopped = harness.run("stop_call");
  ASSERT_TRUE(stopped.is_ok());
  EXPECT_EQ(harness.events().count("stopped"), 1u);
  EXPECT_TRUE(mic->wait_until_closed());
  EXPECT_FALSE(logs.contains("Failed to send audio")) << "a stop is not a send failure";
}

}  // namespace
}  // namespace zub::call
