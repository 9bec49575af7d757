#pragma once
// Bridge commands of the realtime voice peer, and its one event name.
//
// voice_peer_create_offer {channel_label, microphone, device_id, microphone_enabled}
//                                         -> {peer_id, sdp}
// voice_peer_set_answer {peer_id, sdp}    -> null
// voice_peer_send {peer_id, text}         -> null
// voice_peer_set_microphone {peer_id, enabled} -> null
// voice_peer_close {peer_id}              -> null
//
// Events on "voice-peer-event": {peer_id, kind, ...} with kind channel_open,
// channel_message (data), channel_error (reason), channel_close, track_playing,
// connection_state (state) or failed (reason).
//
// One peer at a time: creating an offer closes the peer that was there, which reports
// connection_state "closed" for its id. Commands naming another id are refused.

#include <functional>

#include "shell/command.h"
#include "voice/voice_peer.h"

namespace zub::voice {

inline constexpr const char* kVoicePeerEvent = "voice-peer-event";

// Closes the peer the page holds, if any, as voice_peer_close would; blocks on the backend.
// For the host, when the app exits or the page that held the peer is gone.
using CloseEveryVoicePeer = std::function<void(shell::EventEmitter& events)>;

CloseEveryVoicePeer register_voice_commands(shell::CommandTable& table, VoicePeerFactory factory);

}  // namespace zub::voice
