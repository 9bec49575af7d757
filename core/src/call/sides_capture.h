#pragma once
// The capture thread's body when a call hears both sides: the microphone (the speakers'
// echo cancelled) and what the desktop plays, mixed on the microphone's clock into the same
// quarter-second chunks the speech service takes, with each side's level per chunk filed
// for the streaming task (which tells results' sides from them) and the level meters.
//
// The other side follows the default output: when it changes, capture moves to the new
// one; when it vanishes or fails, the call goes on with the microphone alone. Each change
// is told as an `other_side` event; nothing of it ends the call.

#include "audio/audio_system.h"
#include "call/capture_thread.h"

namespace zub::call {

// Runs the capture to its end and returns true; returns false at once, having opened nothing,
// when the audio system cannot build a stream of both sides (no echo canceller installed, an
// audio system without output monitors): the call then records the microphone alone.
bool run_sides_capture(CaptureParams& params, audio::AudioHost& host, const audio::DevicePtr& microphone);

}  // namespace zub::call
