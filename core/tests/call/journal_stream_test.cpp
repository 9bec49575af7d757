// Journaled calls end to end through the commands, the fake microphone and a real
// loopback WebSocket server: what the journal holds, a failing disk, and the audio a
// dropped stream hands to the next stream of the same call.
#include <gtest/gtest.h>

#include "call/event_stream.h"
#include "call/journal.h"
#include "call_harness.h"
#include "log_capture.h"
#include "ws_test_server.h"

namespace zub::call {
namespace {

using audio::SampleFormat;
using nlohmann::json;
using testing::CallHarness;
using testing::WsTestServer;

Bytes transcript_message(const std::string& id, bool is_final, const std::string& text, double start, double end) {
  const std::string payload = R"({"Transcript":{"Results":[{"ResultId":")" + id + R"(","IsPartial":)" +
                              (is_final ? "false" : "true") + R"(,"StartTime":)" + std::to_string(start) +
                              R"(,"EndTime":)" + std::to_string(end) + R"(,"Alternatives":[{"Transcript":")" + text +
                              R"("}]}]}})";
  const std::vector<StringHeader> headers{
      {":message-type", "event"}, {":event-type", "TranscriptEvent"}, {":content-type", "application/json"}};
  return *encode_event_stream_message(headers, Bytes(payload.begin(), payload.end()));
}

std::vector<json> transcripts(CallHarness& harness) {
  std::vector<json> out;
  for (const auto& event : harness.events().events()) {
    if (event["type"] == "transcript") out.push_back(event["segment"]);
  }
  return out;
}

class JournalStreamTest : public ::testing::Test {
 protected:
  JournalStreamTest() { mic = harness.add_device({.name = "Mic", .config = {16000, 1, SampleFormat::Float32}}, true); }

  void start_connected(const std::string& key, double offset, int connection) {
    auto started = harness.start_journaled(server.url(), key, offset);
    ASSERT_TRUE(started.is_ok()) << started.error_message();
    ASSERT_TRUE(harness.events().wait_for("connected", connection));
    // The server side of the connection must exist before the test sends on it.
    ASSERT_TRUE(server.wait_connected());
    ASSERT_TRUE(mic->wait_until_playing());
  }

  json command(const std::string& name, json args) {
    auto outcome = harness.run(name, std::move(args));
    EXPECT_TRUE(outcome.is_ok()) << name << ": " << outcome.error_message();
    return outcome.is_ok() ? json(outcome.value()) : json();
  }

  WsTestServer server;
  CallHarness harness;
  std::shared_ptr<audio::FakeDevice> mic;
};

// A journaled call writes its header, finals, the partial left at stop and its markers;
// the journal commands list, read and (after a save) delete it.
TEST_F(JournalStreamTest, TheJournalHoldsTheCall) {
  start_connected("call-1", 12.0, 1);
  server.send_binary(transcript_message("r1", false, "hello", 0.5, 1.0));
  server.send_binary(transcript_message("r1", true, "hello there", 0.5, 1.25));
  server.send_binary(transcript_message("r2", false, "and the", 2.0, 2.5));
  ASSERT_TRUE(harness.events().wait_for("transcript", 3));
  EXPECT_TRUE(command("pause_call", json::object()).is_null());
  EXPECT_TRUE(command("resume_call", json::object()).is_null());
  ASSERT_TRUE(harness.run("stop_call").is_ok());

  const json account{{"account", "user-1"}};
  json list = command("journal_list", account);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["key"], "call-1");
  EXPECT_EQ(list[0]["kind"], "call");
  EXPECT_EQ(list[0]["segment_count"], 1);
  EXPECT_TRUE(list[0]["title"].is_null());

  EXPECT_TRUE(command("journal_note", {{"account", "user-1"}, {"key", "call-1"}, {"kind", "call"},
                                       {"note", {{"title", "Acme intro"}, {"goals", json::array({"budget"})}}}})
                  .is_null());
  json read = command("journal_read", {{"account", "user-1"}, {"key", "call-1"}});
  ASSERT_EQ(read["streams"].size(), 1u);
  EXPECT_EQ(read["streams"][0]["offset_secs"], 12.0);
  EXPECT_EQ(read["streams"][0]["language"], "en-US");
  ASSERT_EQ(read["segments"].size(), 2u);
  EXPECT_EQ(read["segments"][0]["text"], "hello there");
  EXPECT_DOUBLE_EQ(read["segments"][0]["start_time"].get<double>(), 12.5);
  EXPECT_EQ(read["segments"][1]["text"], "and the");
  EXPECT_EQ(read["segments"][1]["is_final"], false);
  std::vector<std::string> markers;
  for (const auto& marker : read["markers"]) markers.push_back(marker["type"]);
  EXPECT_EQ(markers, (std::vector<std::string>{"pause", "resume", "stop"}));
  EXPECT_EQ(read["note"]["title"], "Acme intro");
  EXPECT_EQ(command("journal_list", account)[0]["title"], "Acme intro");

  EXPECT_TRUE(command("journal_mark_saved", {{"account", "user-1"}, {"key", "call-1"}}).is_null());
  EXPECT_TRUE(command("journal_list", account).empty());
}

// A bad journal key is refused before anything starts; without `journal` nothing is written.
TEST_F(JournalStreamTest, BadKeyRefusedAndNoJournalWithoutTheArgument) {
  auto refused = harness.start_journaled(server.url(), "../x", 0);
  EXPECT_EQ(refused.error_message(), "Invalid journal key: use 1 to 128 letters, digits, '-' or '_'.");
  EXPECT_TRUE(harness.events().types().empty());
  EXPECT_TRUE(harness.slot_empty());

  ASSERT_TRUE(harness.start(server.url()).is_ok());
  ASSERT_TRUE(harness.events().wait_for("connected"));
  // The server side of the connection must exist before the test sends on it.
  ASSERT_TRUE(server.wait_connected());
  server.send_binary(transcript_message("r1", true, "hello", 0.5, 1.0));
  ASSERT_TRUE(harness.events().wait_for("transcript"));
  ASSERT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_FALSE(std::filesystem::exists(harness.journal_root()));
}

// A disk that fails mid-call: the call and its transcript go on, the page hears it once.
TEST_F(JournalStreamTest, AFailingDiskKeepsTheCallGoing) {
  struct FullDisk final : JournalSink {
    int good = 2;  // the header and the first final fit
    bool append(std::string_view, std::string& error) override {
      if (good-- > 0) return true;
      error = "No space left on device";
      return false;
    }
    bool sync(std::string&) override { return true; }
  };
  harness.state().journals = std::make_shared<JournalStore>(
      harness.journal_root(), [](const std::filesystem::path&, std::string&) { return std::make_unique<FullDisk>(); });
  start_connected("call-2", 0, 1);
  for (int i = 0; i < 4; ++i) server.send_binary(transcript_message("r" + std::to_string(i), true, "words", i, i + 1));
  ASSERT_TRUE(harness.events().wait_for("transcript", 4));
  ASSERT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_EQ(harness.events().count("journal_error"), 1u);
  for (const auto& event : harness.events().events()) {
    if (event["type"] == "journal_error") {
      EXPECT_NE(event["message"].get<std::string>().find("No space left on device"), std::string::npos);
    }
  }
}

// The audio sent since the last final is sent again into the next stream of the same call;
// a result that ends by the last final's end is dropped, the others land where they were said.
TEST_F(JournalStreamTest, ADroppedStreamsAudioIsReplayedIntoTheNextStream) {
  start_connected("call-3", 0, 1);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(mic->deliver(std::vector<float>(4000, 0.1f * static_cast<float>(i + 1))));
  ASSERT_TRUE(server.wait_for_messages(4));
  // Final up to 0.6 s: the chunks [0.5, 0.75) and [0.75, 1.0) are not yet confirmed.
  server.send_binary(transcript_message("r1", true, "first words", 0.0, 0.6));
  ASSERT_TRUE(harness.events().wait_for("transcript"));
  server.drop();
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  ASSERT_TRUE(harness.wait_for_slot_empty());
  ASSERT_TRUE(mic->wait_until_closed());

  start_connected("call-3", 30.0, 2);
  ASSERT_TRUE(server.wait_for_messages(6));
  const auto messages = server.messages();
  EXPECT_EQ(messages[4], messages[2]) << "the unconfirmed chunks go first, in order";
  EXPECT_EQ(messages[5], messages[3]);
  server.send_binary(transcript_message("r9", true, "repeat", 0.0, 0.05));   // ends at 0.55 in the call
  server.send_binary(transcript_message("r2", true, "while down", 0.2, 0.4));  // said at 0.7 to 0.9
  server.send_binary(transcript_message("r3", true, "after", 0.6, 0.75));      // said at 30.1 to 30.25
  ASSERT_TRUE(harness.events().wait_for("transcript", 3));
  ASSERT_TRUE(harness.run("stop_call").is_ok());

  const auto segments = transcripts(harness);
  ASSERT_EQ(segments.size(), 3u) << "the repeat is dropped";
  EXPECT_EQ(segments[1]["text"], "while down");
  EXPECT_NEAR(segments[1]["start_time"].get<double>(), 0.7 - 30.0, 1e-9);
  EXPECT_EQ(segments[2]["text"], "after");
  EXPECT_NEAR(segments[2]["start_time"].get<double>(), 0.1, 1e-9);
  json read = command("journal_read", {{"account", "user-1"}, {"key", "call-3"}});
  std::vector<std::pair<std::string, double>> got;
  for (const auto& s : read["segments"]) got.emplace_back(s["text"], std::round(s["start_time"].get<double>() * 100) / 100);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{"first words", 0.0}, {"while down", 0.7}, {"after", 30.1}}));
}

// Replay only joins streams of the same call: another key, or a plain start, sends nothing old.
TEST_F(JournalStreamTest, NoReplayIntoAnotherCall) {
  start_connected("call-4", 0, 1);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(mic->deliver(std::vector<float>(4000, 0.2f)));
  ASSERT_TRUE(server.wait_for_messages(2));
  server.drop();
  ASSERT_TRUE(harness.events().wait_for("stopped"));
  ASSERT_TRUE(harness.wait_for_slot_empty());
  ASSERT_TRUE(mic->wait_until_closed());

  start_connected("call-5", 0, 2);
  ASSERT_TRUE(mic->deliver(std::vector<float>(4000, 0.7f)));
  ASSERT_TRUE(server.wait_for_messages(3));
  ASSERT_TRUE(harness.run("stop_call").is_ok());
  EXPECT_EQ(server.messages().size(), 3u);
  EXPECT_NE(server.messages()[2], server.messages()[0]);
}

}  // namespace
}  // namespace zub::call
