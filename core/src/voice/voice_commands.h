#pragma once
// Bridge commands of the realtime voice peer, and its one event name.
//
// voice_peer_create_offer {channel_label, microphone, device_id, microphone_enabled,
//                          endpoint, echo_cancellation} -> {peer_id, sdp}
// voice_peer_set_answer {peer_id, sdp}    -> null
// voice_peer_send {peer_id, text}         -> null
// voice_peer_set_microphone {peer_id, enabled, sequence} -> null
// voice_peer_close {peer_id}              -> null
//
// `endpoint` is the realtime URL the page will post the offer to: one on this machine is
// offered loopback candidates, any other every interface's. `sequence` orders pause and
// resume: a change older than the last one applied is ignored, whatever order the pool runs
// the commands in. Closing needs the peer's id.
//
// Events on "voice-peer-event": {peer_id, kind, ...} with kind channel_open,
// channel_message (data), channel_error (reason), channel_close, track_playing,
// connection_state (state) or failed (reason).
//
// One peer at a time: creating an offer closes the peer that was there, which reports
// connection_state "closed" for its id. Commands naming another id are refused.

#include <memory>

#include "shell/command.h"
#include "voice/voice_peer.h"

namespace zub::voice {

inline constexpr const char* kVoicePeerEvent = "voice-peer-event";

// The peers the commands made, for the host: `close_all()` when the page goes (reload, crash)
// or the app quits, before the event hub does. It reports nothing.
class VoicePeers {
 public:
  virtual ~VoicePeers() = default;
  virtual void close_all() = 0;
};

std::shared_ptr<VoicePeers> register_voice_commands(shell::CommandTable& table, VoicePeerFactory factory);

}  // namespace zub::voice
