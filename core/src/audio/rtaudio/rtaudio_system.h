#pragma once
// The audio system on RtAudio (PulseAudio where it is available, else RtAudio's default API).

#include <memory>

#include "audio/audio_system.h"

namespace zub::audio {

std::shared_ptr<AudioSystem> make_rtaudio_system();

}  // namespace zub::audio
