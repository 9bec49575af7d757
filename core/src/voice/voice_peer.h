#pragma once
// The realtime voice peer: one WebRTC connection with one send-and-receive audio track
// (the microphone out, the remote voice to the default output) and one data channel.
// The web view has no WebRTC, so practice calls drive this through bridge commands.
//
//   auto peer = make_voice_peer({.channel_label = "oai-events"}, [](VoicePeerEvent e) { ... });
//   auto offer = peer->create_offer();          // blocks until ICE gathering completes
//   peer->set_answer(answer_sdp);
//   peer->send("{\"type\":\"response.create\"}");
//   peer->set_microphone_enabled(false);        // silence, no renegotiation
//   peer->close();                              // idempotent; releases microphone and output
//
// Events arrive on the backend's own threads; the sink must be thread-safe and quick.
// A peer's operations are serialised: each waits for the one before it, and none runs after
// close() has begun.
// A backend per platform: gst/ (GStreamer webrtcbin) here; macOS would use its own WebRTC.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zub::voice {

struct VoicePeerOptions {
  std::string channel_label = "oai-events";
  bool microphone = true;                // false sends silence (no device is opened)
  std::optional<std::string> device_id;  // a capture device's name; none for the default input
  bool microphone_enabled = true;        // start muted when false
  // A local endpoint is reached over loopback only; a remote one over every interface.
  bool endpoint_on_this_machine = false;
  // Cancel the buyer's voice out of the microphone (laptop speakers).
  bool echo_cancellation = true;
  std::chrono::milliseconds gather_timeout{5000};
  std::chrono::milliseconds connect_timeout{15000};
  // How long the far side may send nothing (no RTP, no RTCP) before the peer counts it gone.
  std::chrono::milliseconds silence_timeout{10000};
};

struct VoicePeerEvent {
  enum class Kind { channel_open, channel_message, channel_error, channel_close, track_playing, connection_state, failed };
  Kind kind;
  std::string text;  // the message, the error or failure reason, or the connection state
};

const char* kind_name(VoicePeerEvent::Kind kind);

using VoicePeerEventSink = std::function<void(const VoicePeerEvent&)>;

// Either a value or the display text of what went wrong.
template <typename T>
class VoiceResult {
 public:
  static VoiceResult ok(T value) { return VoiceResult(std::move(value)); }
  static VoiceResult error(std::string message) { return VoiceResult(Failure{std::move(message)}); }
  bool is_ok() const { return std::holds_alternative<T>(value_); }
  const T& value() const { return std::get<T>(value_); }
  T& value() { return std::get<T>(value_); }
  const std::string& error() const { return std::get<Failure>(value_).message; }

 private:
  struct Failure {
    std::string message;
  };
  explicit VoiceResult(std::variant<T, Failure> value) : value_(std::move(value)) {}
  std::variant<T, Failure> value_;
};

struct Done {};

class VoicePeer {
 public:
  virtual ~VoicePeer() = default;
  // The offer's SDP, with every local candidate in it (this peer does not trickle).
  virtual VoiceResult<std::string> create_offer() = 0;
  virtual VoiceResult<Done> set_answer(const std::string& sdp) = 0;
  virtual VoiceResult<Done> send(const std::string& text) = 0;
  virtual void set_microphone_enabled(bool enabled) = 0;
  virtual void close() = 0;
};

using VoicePeerFactory =
    std::function<VoiceResult<std::unique_ptr<VoicePeer>>(const VoicePeerOptions&, VoicePeerEventSink)>;

}  // namespace zub::voice
