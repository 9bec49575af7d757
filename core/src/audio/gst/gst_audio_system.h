#pragma once
// The audio system over GStreamer: sources come from GstDeviceMonitor (which tells
// the sound server's default source and outputs' monitors apart), and capture runs
// `<source> ! audioconvert ! audioresample ! appsink`, so that the sound server's
// default source is what a call records and later pipelines (the other side's audio,
// echo cancellation) can join the same graph.

#include <memory>

#include "audio/audio_system.h"

namespace zub::audio {

std::shared_ptr<AudioSystem> make_gst_audio_system();

}  // namespace zub::audio
