#pragma once
// What the voice tests and benchmark stand on: the local voice model in a child process,
// the SDP exchange over HTTP, the PulseAudio rig's microphone and speaker, and a recorder
// of the peer's events.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "voice/voice_peer.h"

namespace zub::voice::testing {

// Long enough for anything that works; only a hang guard, never a speed check.
inline constexpr std::chrono::seconds kPatience{60};

// A child process with its stdin and stdout piped; ended by its pid in the destructor.
class ChildProcess {
 public:
  // With `raw`, stdout is kept as bytes rather than lines.
  explicit ChildProcess(const std::vector<std::string>& argv, bool raw = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void write_line(const std::string& line);
  // The next stdout line that satisfies `match` (earlier ones stay readable), or none.
  std::optional<std::string> wait_line(const std::function<bool(const std::string&)>& match,
                                       std::chrono::seconds patience = kPatience);
  void close_stdin();
  // Bytes read from stdout so far, for raw-audio children.
  std::vector<char> take_bytes();
  int pid() const { return pid_; }

 private:
  void read_loop();
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool raw_ = false;
  std::thread reader_;
  std::mutex mutex_;  // guards lines_, bytes_, done_
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<char> bytes_;
  std::string partial_;
  bool done_ = false;
};

// The local voice model (localservice), with a signed-in user's practice token.
class VoiceModelRig {
 public:
  VoiceModelRig();
  std::string endpoint() const;  // the realtime URL with its model query
  std::string token;
  std::string expired_token;
  std::string fresh_token();
  void end_sessions();
  // The model stops dead for `how_long`, sending nothing, then carries on.
  void freeze(std::chrono::milliseconds how_long);
  bool wait_session_ended();
  nlohmann::json timings();

 private:
  ChildProcess process_;
  std::string origin_;
};

struct HttpReply {
  long status = 0;
  std::string body;
};
HttpReply post_offer(const std::string& url, const std::string& token, const std::string& sdp);

// Records the peer's events and lets a test wait for one.
class EventLog {
 public:
  VoicePeerEventSink sink();
  // Waits for an event from index `from` on that matches; returns its index.
  std::optional<std::size_t> wait(const std::function<bool(const VoicePeerEvent&)>& match, std::size_t from = 0,
                                  std::chrono::seconds patience = kPatience);
  std::optional<std::size_t> wait_message(const std::string& type, std::size_t from = 0);
  std::size_t size();
  VoicePeerEvent at(std::size_t index);

 private:
  std::mutex mutex_;  // guards events_
  std::condition_variable changed_;
  std::vector<VoicePeerEvent> events_;
};

// The PulseAudio rig: speech played into the "mic" sink is the default microphone; a
// second null sink "speaker" is the default output, so the buyer's voice stays out of the mic.
void use_speaker_sink();
void say_into_microphone(const std::string& text);
int source_outputs();

// Records the speaker's monitor (16 kHz mono) while alive.
class SpeakerRecorder {
 public:
  SpeakerRecorder();
  // Waits until at least `samples` non-silent samples have been heard.
  bool wait_voice(std::size_t samples, std::chrono::seconds patience = kPatience);
  // Forgets what was recorded so far.
  void discard();

 private:
  ChildProcess process_;
};

}  // namespace zub::voice::testing
