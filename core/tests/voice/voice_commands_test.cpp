// The voice bridge commands over a fake peer: ids, the one-peer rule, and event payloads.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>

#include "../shell/test_support.h"
#include "shell/state_registry.h"
#include "voice/endpoint_address.h"
#include "voice/voice_commands.h"

namespace zub::voice {
namespace {

// Logs each call as a string in a list owned by the fixture. Offers always succeed with a fixed
// SDP and are not logged.
struct FakePeer final : VoicePeer {
  std::vector<std::string>* calls;
  explicit FakePeer(std::vector<std::string>* log) : calls(log) {}
  VoiceResult<std::string> create_offer() override { return VoiceResult<std::string>::ok("v=0 offer"); }
  VoiceResult<Done> set_answer(const std::string& sdp) override {
    calls->push_back("answer " + sdp);
    return VoiceResult<Done>::ok({});
  }
  VoiceResult<Done> send(const std::string& text) override {
    calls->push_back("send " + text);
    return VoiceResult<Done>::ok({});
  }
  void set_microphone_enabled(bool enabled) override { calls->push_back(enabled ? "mic on" : "mic off"); }
  void close() override { calls->push_back("close"); }
};

class VoiceCommandsTest : public ::testing::Test {
 protected:
  VoiceCommandsTest() {
    // The factory logs the options it got: the label, mic or muted, " loopback" for an endpoint on
    // this machine, and " echo" when echo cancellation is off. It keeps each sink so tests can
    // raise events as that peer would.
    peers_ = register_voice_commands(table_, [this](const VoicePeerOptions& options, VoicePeerEventSink sink) {
      calls_.push_back("create " + options.channel_label + (options.microphone_enabled ? " mic" : " muted") +
                       (options.endpoint_on_this_machine ? " loopback" : "") + (options.echo_cancellation ? "" : " echo"));
      sinks_.push_back(std::move(sink));
      return VoiceResult<std::unique_ptr<VoicePeer>>::ok(std::make_unique<FakePeer>(&calls_));
    });
  }

  // Runs one command's coroutine on io_ until no work is left. restart is needed because an
  // earlier run left the context stopped. An outcome that never arrives becomes an error.
  shell::CommandOutcome run(const std::string& name, nlohmann::json args) {
    const auto* handler = table_.find(name);
    EXPECT_NE(handler, nullptr) << name;
    shell::CommandContext ctx{io_.get_executor(), events_, registry_};
    std::optional<shell::CommandOutcome> outcome;
    boost::asio::co_spawn(
        io_,
        [&]() -> boost::asio::awaitable<void> { outcome.emplace(co_await (*handler)(std::move(args), ctx)); },
        boost::asio::detached);
    io_.restart();
    io_.run();
    return outcome.value_or(shell::CommandOutcome::error("the command did not finish"));
  }

  // Fixes the label and turns the microphone off, so each creation logs "create oai-events muted"
  // followed by any endpoint or echo flags.
  std::string create(nlohmann::json args = nlohmann::json::object()) {
    args["channel_label"] = "oai-events";
    args["microphone_enabled"] = false;
    auto outcome = run("voice_peer_create_offer", args);
    EXPECT_TRUE(outcome.is_ok()) << outcome.error_message();
    return outcome.value()["peer_id"];
  }

  boost::asio::io_context io_;
  shell::CommandTable table_;
  shell::StateRegistry registry_;
  shell::testing::RecordingEmitter events_;
  std::vector<std::string> calls_;
  std::vector<VoicePeerEventSink> sinks_;
  // Kept so a test can close every peer the way the host does.
  std::shared_ptr<VoicePeers> peers_;
};

// Each command reaches the peer its id names; other ids are refused.
TEST_F(VoiceCommandsTest, CommandsReachOnlyTheNamedPeer) {
  const std::string id = create();
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* call;
  };
  for (const Case& c : {Case{"voice_peer_set_answer", {{"sdp", "v=0 answer"}}, "answer v=0 answer"},
                        Case{"voice_peer_send", {{"text", "{}"}}, "send {}"},
                        Case{"voice_peer_set_microphone", {{"enabled", false}}, "mic off"},
                        Case{"voice_peer_close", nlohmann::json::object(), "close"}}) {
    // A missing id and a foreign id give the same message. Only the right id reaches the fake
    // peer, whose last logged call must match the case.
    EXPECT_EQ(run(c.command, c.args).error_message(), "Voice connection not found. Start the practice call again.")
        << c.command << " without an id";
    auto refused = c.args;
    refused["peer_id"] = "someone-else";
    EXPECT_EQ(run(c.command, refused).error_message(), "Voice connection not found. Start the practice call again.") << c.command;
    auto args = c.args;
    args["peer_id"] = id;
    EXPECT_TRUE(run(c.command, args).is_ok()) << c.command;
    EXPECT_EQ(calls_.back(), c.call);
  }
  // After voice_peer_close the id no longer resolves.
  EXPECT_FALSE(run("voice_peer_send", {{"peer_id", id}, {"text", "{}"}}).is_ok()) << "closed peers are gone";
}

// A second offer closes the first peer, which reports itself closed.
TEST_F(VoiceCommandsTest, ASecondOfferClosesTheFirstPeer) {
  const std::string first = create();
  const std::string second = create();
  EXPECT_NE(first, second);
  // The close is logged between the two creations, so the old peer goes before the new one is
  // made.
  EXPECT_EQ(calls_, (std::vector<std::string>{"create oai-events muted", "close", "create oai-events muted"}));
  ASSERT_EQ(events_.events().size(), 1u);
  // The replaced peer's closed state is the only event emitted during this test.
  EXPECT_EQ(events_.events()[0].second, (nlohmann::json{{"peer_id", first}, {"kind", "connection_state"}, {"state", "closed"}}));
}

// The peer's events reach the page under one name, with the peer's id and their field.
TEST_F(VoiceCommandsTest, EventsCarryThePeerIdAndTheirField) {
  const std::string id = create();
  using Kind = VoicePeerEvent::Kind;
  struct Case {
    VoicePeerEvent event;
    nlohmann::json payload;
  };
  // Each kind carries its text under its own field: data for messages, reason for errors and
  // failures, state for connection changes, and nothing for open and playing.
  for (const Case& c : {Case{{Kind::channel_open, ""}, {{"kind", "channel_open"}}},
                        Case{{Kind::channel_message, "{\"type\":\"x\"}"}, {{"kind", "channel_message"}, {"data", "{\"type\":\"x\"}"}}},
                        Case{{Kind::channel_error, "boom"}, {{"kind", "channel_error"}, {"reason", "boom"}}},
                        Case{{Kind::track_playing, ""}, {{"kind", "track_playing"}}},
                        Case{{Kind::connection_state, "connected"}, {{"kind", "connection_state"}, {"state", "connected"}}},
                        Case{{Kind::failed, "ICE"}, {{"kind", "failed"}, {"reason", "ICE"}}}}) {
    // The sink the factory kept last belongs to the current peer.
    sinks_.back()(c.event);
    auto [name, payload] = events_.events().back();
    EXPECT_EQ(name, kVoicePeerEvent);
    auto expected = c.payload;
    expected["peer_id"] = id;
    EXPECT_EQ(payload, expected);
  }
}

// Pause and resume may reach the pool in any order; the page's sequence decides which holds.
TEST_F(VoiceCommandsTest, MicrophoneChangesApplyInThePagesOrder) {
  const std::string id = create();
  struct Step {
    nlohmann::json sequence;
    bool enabled;
  };
  // Resume (2) overtakes pause (1): the late pause is ignored; an unnumbered change applies.
  for (const Step& step : {Step{2, true}, Step{1, false}, Step{3, false}, Step{nullptr, true}}) {
    nlohmann::json args{{"peer_id", id}, {"enabled", step.enabled}};
    if (!step.sequence.is_null()) args["sequence"] = step.sequence;
    EXPECT_TRUE(run("voice_peer_set_microphone", args).is_ok());
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"create oai-events muted", "mic on", "mic off", "mic on"}));
  // A new peer starts counting again.
  const std::string next = create();
  // Sequence 0 is accepted although the previous peer reached 3, so the count belongs to each
  // peer.
  EXPECT_TRUE(run("voice_peer_set_microphone", {{"peer_id", next}, {"enabled", false}, {"sequence", 0}}).is_ok());
  EXPECT_EQ(calls_.back(), "mic off");
}

// The offer's options follow the page's arguments: where the endpoint is, echo cancelling.
TEST_F(VoiceCommandsTest, TheOfferFollowsTheEndpointAndEchoSettings) {
  create({{"endpoint", "http://127.0.0.1:8787/v1/realtime"}});
  create({{"endpoint", "https://api.openai.com/v1/realtime"}, {"echo_cancellation", false}});
  // The loopback address sets the loopback flag, while the remote one with echo cancellation off
  // gets " echo". The second offer closes the first.
  EXPECT_EQ(calls_, (std::vector<std::string>{"create oai-events muted loopback", "close", "create oai-events muted echo"}));
}

// The host closes every peer when the page or the app goes; the commands then find none.
TEST_F(VoiceCommandsTest, CloseAllEndsThePeerSilently) {
  const std::string id = create();
  // A second close_all finds nothing to close. Unlike replacement by a new offer, no closed event
  // is sent.
  peers_->close_all();
  peers_->close_all();
  EXPECT_EQ(calls_, (std::vector<std::string>{"create oai-events muted", "close"}));
  EXPECT_TRUE(events_.events().empty());
  EXPECT_FALSE(run("voice_peer_send", {{"peer_id", id}, {"text", "{}"}}).is_ok());
}

// Only an endpoint on this machine is reached over loopback.
TEST(EndpointAddress, TellsLocalEndpointsFromRemoteOnes) {
  struct Case {
    const char* url;
    bool local;
  };
  // Local covers 127.x addresses, localhost in any case, [::1] and userinfo before a local host.
  // Lookalike host names, other addresses, loopback text in a query or fragment, a missing scheme
  // and empty input count as remote.
  for (const Case& c : {Case{"http://127.0.0.1:8787/v1/realtime", true}, Case{"http://localhost/v1/realtime", true},
                        Case{"HTTP://LOCALHOST:1/x", true}, Case{"http://127.10.0.3/", true}, Case{"http://[::1]:9/x", true},
                        Case{"http://user@127.0.0.1:8/", true}, Case{"https://api.openai.com/v1/realtime", false},
                        Case{"http://127.0.0.1.example.com/", false}, Case{"http://localhost.example.com/", false},
                        Case{"http://192.0.2.2:8787/", false}, Case{"http://[fd00::2]/", false},
                        Case{"http://evil.com/?next=http://127.0.0.1/", false}, Case{"http://evil.com#@127.0.0.1", false},
                        Case{"127.0.0.1", false}, Case{"", false}}) {
    EXPECT_EQ(endpoint_on_this_machine(c.url), c.local) << c.url;
  }
}

}  // namespace
}  // namespace zub::voice
