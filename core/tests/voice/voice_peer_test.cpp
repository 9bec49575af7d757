// The GStreamer voice peer against the local voice model (werift, a separate WebRTC
// implementation) over loopback, with the PulseAudio rig as microphone and speaker.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "support/voice_rig.h"
#include "voice/gst/gst_voice_peer.h"

namespace zub::voice {
namespace {

using namespace std::chrono_literals;
using testing::EventLog;
using testing::VoiceModelRig;
using Kind = VoicePeerEvent::Kind;

const char* kSessionUpdate = R"({"type":"session.update","session":{"modalities":["text","audio"],)"
                             R"("instructions":"## Your Buyer Personality\nYou are very cost-conscious.\n","voice":"alloy",)"
                             R"("input_audio_transcription":{"model":"whisper-1"},)"
                             R"("turn_detection":{"type":"server_vad","threshold":0.5,"prefix_padding_ms":300,"silence_duration_ms":800}}})";

// The local voice model listens on loopback; no test reaches any other address.
VoicePeerOptions on_loopback() {
  VoicePeerOptions options;
  options.endpoint_on_this_machine = true;
  return options;
}

// Options without a microphone (the peer sends silence), for tests that need no audio in.
VoicePeerOptions without_microphone(std::chrono::milliseconds connect_timeout = 15s) {
  VoicePeerOptions options = on_loopback();
  options.microphone = false;
  options.connect_timeout = connect_timeout;
  return options;
}

class VoicePeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("PULSE_SERVER") == nullptr) return;
    testing::use_speaker_sink();
    rig_ = new VoiceModelRig();
  }
  static void TearDownTestSuite() {
    delete rig_;
    rig_ = nullptr;
  }
  void SetUp() override {
    if (rig_ == nullptr) GTEST_SKIP() << "needs the PulseAudio rig (run through ctest)";
  }

  // A peer whose offer the model has answered.
  std::unique_ptr<VoicePeer> connect(EventLog& log, VoicePeerOptions options = on_loopback()) {
    auto made = gst::make_gst_voice_peer(options, log.sink());
    EXPECT_TRUE(made.is_ok()) << made.error();
    if (!made.is_ok()) return nullptr;
    auto peer = std::move(made.value());
    auto offer = peer->create_offer();
    EXPECT_TRUE(offer.is_ok()) << offer.error();
    auto reply = testing::post_offer(rig_->endpoint(), rig_->fresh_token(), offer.value());
    EXPECT_EQ(reply.status, 201) << reply.body;
    auto answered = peer->set_answer(reply.body);
    EXPECT_TRUE(answered.is_ok()) << answered.error();
    return peer;
  }

  static std::string transcript_of(EventLog& log, std::size_t index) {
    return nlohmann::json::parse(log.at(index).text).value("transcript", "");
  }

  static VoiceModelRig* rig_;
};

VoiceModelRig* VoicePeerTest::rig_ = nullptr;

// A whole conversation: the channel opens, the buyer greets aloud, the user's spoken sentence
// comes back transcribed with a reply, a paused microphone is not heard, and closing
// releases the microphone and ends the model's session.
TEST_F(VoicePeerTest, HoldsASpokenConversationAndReleasesEverythingOnClose) {
  EventLog log;
  testing::SpeakerRecorder speaker;
  auto peer = connect(log);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(log.wait([](auto& e) { return e.kind == Kind::channel_open; }));
  ASSERT_TRUE(log.wait([](auto& e) { return e.kind == Kind::connection_state && e.text == "connected"; }));

  ASSERT_TRUE(peer->send(kSessionUpdate).is_ok());
  ASSERT_TRUE(log.wait_message("session.updated"));
  ASSERT_TRUE(peer->send(R"({"type":"response.create"})").is_ok());
  auto greeting = log.wait_message("response.audio_transcript.done");
  ASSERT_TRUE(greeting);
  EXPECT_EQ(transcript_of(log, *greeting), "Hi, this is Alex from TechCorp Inc. What would you like to discuss with me today?");
  EXPECT_TRUE(log.wait([](auto& e) { return e.kind == Kind::track_playing; }));
  EXPECT_TRUE(speaker.wait_voice(8000)) << "half a second of the buyer's voice at the output";

  // Paused: the model hears silence. The sentence after resuming is the first it transcribes.
  peer->set_microphone_enabled(false);
  const std::size_t before_pause = log.size();
  testing::say_into_microphone("tell me about the weather");
  peer->set_microphone_enabled(true);
  testing::say_into_microphone("what is your budget for this project");
  auto heard = log.wait_message("conversation.item.input_audio_transcription.completed", before_pause);
  ASSERT_TRUE(heard);
  EXPECT_NE(transcript_of(log, *heard).find("budget"), std::string::npos) << transcript_of(log, *heard);
  EXPECT_EQ(transcript_of(log, *heard).find("weather"), std::string::npos) << transcript_of(log, *heard);
  auto answer = log.wait_message("response.audio_transcript.done", *heard);
  ASSERT_TRUE(answer);
  // The buyer follows up on the word it heard.
  EXPECT_EQ(transcript_of(log, *answer).rfind("You mentioned budget.", 0), 0u) << transcript_of(log, *answer);

  const int with_peer = testing::source_outputs();  // the peer's microphone and the speaker recorder
  peer->close();
  peer->close();  // idempotent
  EXPECT_EQ(testing::source_outputs(), with_peer - 1);
  EXPECT_TRUE(rig_->wait_session_ended());
}

std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The speaker played back into the microphone at -12 dB, as laptop speakers do, while alive.
class SpeakerIntoMicrophone {
 public:
  SpeakerIntoMicrophone() {
    module_ = shell_output("pactl load-module module-loopback source=speaker.monitor sink=mic latency_msec=40");
    // The loopback's own stream into "mic" is the one whose volume sets the echo's level.
    const std::string inputs = shell_output("pactl list short sink-inputs");
    std::istringstream lines(inputs);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("module-loopback") == std::string::npos && line.find(module_id()) == std::string::npos) continue;
      shell_output("pactl set-sink-input-volume " + line.substr(0, line.find('\t')) + " -12dB");
    }
  }
  ~SpeakerIntoMicrophone() {
    if (!module_.empty()) shell_output("pactl unload-module " + module_id());
  }

 private:
  std::string module_id() const { return module_.substr(0, module_.find('\n')); }
  std::string module_;
};

// With the buyer's voice leaking into the microphone, only the user's sentences come back as
// the user's: the echo canceller and the model's deafness while it speaks keep the buyer's
// own words out.
TEST_F(VoicePeerTest, TheBuyersVoiceNeverComesBackAsTheUsers) {
  SpeakerIntoMicrophone echo;
  EventLog log;
  auto peer = connect(log);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(log.wait([](auto& e) { return e.kind == Kind::channel_open; }));
  ASSERT_TRUE(peer->send(kSessionUpdate).is_ok());
  ASSERT_TRUE(log.wait_message("session.updated"));
  ASSERT_TRUE(peer->send(R"({"type":"response.create"})").is_ok());
  ASSERT_TRUE(log.wait_message("response.audio_transcript.done"));

  const std::size_t from = log.size();
  testing::say_into_microphone("what is your budget for this project");
  auto reply = log.wait_message("response.audio_transcript.done", from);
  ASSERT_TRUE(reply);
  // A last sentence after the reply: whatever the echo produced has arrived before its line.
  testing::say_into_microphone("tell me about the weather");
  std::vector<std::string> heard;
  for (std::size_t at = from; heard.size() < 2 || heard.back().find("weather") == std::string::npos;) {
    auto next = log.wait_message("conversation.item.input_audio_transcription.completed", at);
    ASSERT_TRUE(next) << "heard so far: " << heard.size();
    heard.push_back(transcript_of(log, *next));
    at = *next + 1;
  }
  ASSERT_EQ(heard.size(), 2u) << heard[0] << " | " << heard[1] << (heard.size() > 2 ? " | " + heard[2] : "");
  EXPECT_NE(heard[0].find("budget"), std::string::npos) << heard[0];
  EXPECT_NE(heard[1].find("weather"), std::string::npos) << heard[1];
  peer->close();
}

// The model going away mid-session reaches the page: as a closed channel when it says
// goodbye, or as a failure once nothing has come from it for the silence time-out (webrtcbin
// does no consent checks, so nothing else would tell).
TEST_F(VoicePeerTest, ReportsTheModelGoingAway) {
  struct Case {
    const char* name;
    std::function<void()> go_away;
    std::set<Kind> kinds;
    const char* says;
  };
  // A goodbye is normally the channel's close; on a slow machine (sanitizers) the stream reset
  // can be lost, and then the silence time-out tells.
  for (const Case& c : {Case{"with a goodbye", [] { rig_->end_sessions(); }, {Kind::channel_close, Kind::failed}, ""},
                        Case{"without a word", [] { rig_->freeze(8s); }, {Kind::failed}, "stopped answering"}}) {
    EventLog log;
    VoicePeerOptions options = without_microphone();
    options.silence_timeout = 2s;
    auto peer = connect(log, options);
    ASSERT_TRUE(peer) << c.name;
    ASSERT_TRUE(log.wait([](auto& e) { return e.kind == Kind::channel_open; })) << c.name;
    c.go_away();
    auto gone = log.wait([](auto& e) { return e.kind == Kind::channel_close || e.kind == Kind::failed; });
    ASSERT_TRUE(gone) << c.name;
    EXPECT_EQ(c.kinds.count(log.at(*gone).kind), 1u) << c.name << ": " << log.at(*gone).text;
    EXPECT_NE(log.at(*gone).text.find(c.says), std::string::npos) << c.name << ": " << log.at(*gone).text;
    peer->close();
    ASSERT_TRUE(rig_->wait_session_ended()) << c.name;
  }
}

// The SDP exchange refuses what it should, with the core's real offer.
TEST_F(VoicePeerTest, TheExchangeRefusesMissingExpiredAndForgedTokens) {
  EventLog log;
  auto made = gst::make_gst_voice_peer(without_microphone(), log.sink());
  ASSERT_TRUE(made.is_ok()) << made.error();
  auto offer = made.value()->create_offer();
  ASSERT_TRUE(offer.is_ok()) << offer.error();
  struct Case {
    std::string name, token;
    long status;
  };
  for (const Case& c : {Case{"no token", "", 401}, Case{"expired", rig_->expired_token, 401},
                        Case{"forged", "ek_forged", 401}}) {
    EXPECT_EQ(testing::post_offer(rig_->endpoint(), c.token, offer.value()).status, c.status) << c.name;
  }
  EXPECT_EQ(testing::post_offer(rig_->endpoint(), rig_->fresh_token(), "hello").status, 400);
  made.value()->close();
}

// Answers that cannot work fail with a reason the page can show.
TEST_F(VoicePeerTest, AnswersThatCannotWorkFailWithAReason) {
  {
    EventLog log;
    auto made = gst::make_gst_voice_peer(without_microphone(), log.sink());
    ASSERT_TRUE(made.is_ok());
    ASSERT_TRUE(made.value()->create_offer().is_ok());
    auto set = made.value()->set_answer("<html>502 Bad Gateway</html>");
    ASSERT_FALSE(set.is_ok());
    EXPECT_NE(set.error().find("not a session description"), std::string::npos) << set.error();
  }
  {
    // A real answer whose candidates point at a loopback port that never answers: ICE never
    // connects.
    const int mute = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(mute, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string mute_port = std::to_string(ntohs(address.sin_port));
    EventLog log;
    auto made = gst::make_gst_voice_peer(without_microphone(3s), log.sink());
    ASSERT_TRUE(made.is_ok());
    auto offer = made.value()->create_offer();
    ASSERT_TRUE(offer.is_ok());
    auto reply = testing::post_offer(rig_->endpoint(), rig_->fresh_token(), offer.value());
    ASSERT_EQ(reply.status, 201);
    // The model's peer goes before the answer is applied, so no connectivity check ever
    // comes back from the addresses it names.
    rig_->end_sessions();
    ASSERT_TRUE(rig_->wait_session_ended());
    const std::string unreachable =
        std::regex_replace(reply.body, std::regex(R"((a=candidate:\S+ \d+ \S+ \d+ )(\S+) (\d+))"), "$1127.0.0.1 " + mute_port);
    ASSERT_TRUE(made.value()->set_answer(unreachable).is_ok());
    auto failed = log.wait([](auto& e) { return e.kind == Kind::failed; });
    ASSERT_TRUE(failed);
    EXPECT_NE(log.at(*failed).text.find("connect"), std::string::npos) << log.at(*failed).text;
    made.value()->close();
    ::close(mute);
  }
}

// A microphone is found by its source name or by the description the app lists it under;
// one that does not exist fails with an audio error.
TEST_F(VoicePeerTest, OpensTheNamedMicrophoneOrFails) {
  struct Case {
    const char* device;
    bool opens;
  };
  for (const Case& c : {Case{"mic.monitor", true}, Case{"Monitor of Null Output", true}, Case{"no-such-device", false}}) {
    EventLog log;
    const int before = testing::source_outputs();
    VoicePeerOptions options = on_loopback();
    options.device_id = c.device;
    auto made = gst::make_gst_voice_peer(options, log.sink());
    if (c.opens) {
      ASSERT_TRUE(made.is_ok()) << c.device << ": " << made.error();
      EXPECT_EQ(testing::source_outputs(), before + 1) << c.device;
      made.value()->close();
    } else if (made.is_ok()) {
      // pulsesrc may open the device after the start: then the failure is an event.
      EXPECT_TRUE(log.wait([](auto& e) { return e.kind == Kind::failed && e.text.rfind("Audio error", 0) == 0; })) << c.device;
      made.value()->close();
    } else {
      EXPECT_EQ(made.error().rfind("Audio error", 0), 0u) << made.error();
    }
    EXPECT_EQ(testing::source_outputs(), before) << c.device;
  }
}

// This machine's addresses other than loopback and link-local ones, as libnice would find them.
std::set<std::string> interface_addresses() {
  std::set<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || (it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (it->ifa_addr->sa_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof text);
    } else if (it->ifa_addr->sa_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<sockaddr_in6*>(it->ifa_addr);
      if (IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) continue;
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    } else {
      continue;
    }
    found.insert(text);
  }
  freeifaddrs(list);
  return found;
}

// The host candidates of an offer, by address.
std::set<std::string> host_candidates(const std::string& sdp) {
  std::set<std::string> found;
  const std::regex candidate(R"(a=candidate:\S+ \d+ \S+ \d+ (\S+) \d+ typ host)");
  for (auto it = std::sregex_iterator(sdp.begin(), sdp.end(), candidate); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1]);
  }
  return found;
}

// Where the endpoint is decides the offer's candidates: loopback for one on this machine,
// every interface for any other. Only the offer is read; nothing is sent.
TEST(VoicePeerCandidates, OfferLoopbackOnlyForAnEndpointOnThisMachine) {
  const auto interfaces = interface_addresses();
  struct Case {
    bool on_this_machine;
    bool expect_loopback;
    bool expect_interfaces;
  };
  for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
    EventLog log;
    VoicePeerOptions options;
    options.microphone = false;
    options.endpoint_on_this_machine = c.on_this_machine;
    auto made = gst::make_gst_voice_peer(options, log.sink());
    ASSERT_TRUE(made.is_ok()) << made.error();
    auto offer = made.value()->create_offer();
    made.value()->close();
    if (!c.expect_loopback && interfaces.empty()) {
      // No interface but loopback: the offer has nothing to carry, and says so.
      EXPECT_FALSE(offer.is_ok());
      continue;
    }
    ASSERT_TRUE(offer.is_ok()) << offer.error();
    const auto hosts = host_candidates(offer.value());
    EXPECT_EQ(hosts.count("127.0.0.1") == 1, c.expect_loopback) << offer.value();
    bool any_interface = false;
    for (const auto& host : hosts) any_interface = any_interface || interfaces.count(host) == 1;
    EXPECT_EQ(any_interface, c.expect_interfaces && !interfaces.empty()) << offer.value();
  }
}

}  // namespace
}  // namespace zub::voice
