#pragma once
// The GStreamer backend of the voice peer: webrtcbin with libnice, the microphone from
// PulseAudio through Opus, the remote voice to the default output.

#include "voice/voice_peer.h"

namespace zub::voice::gst {

VoiceResult<std::unique_ptr<VoicePeer>> make_gst_voice_peer(const VoicePeerOptions& options, VoicePeerEventSink sink);

}  // namespace zub::voice::gst
