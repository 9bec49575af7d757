#pragma once
// Both sides of a call over GStreamer, inside the GStreamer backend:
//
//   <microphone> ! audioconvert ! audioresample ! 16 kHz mono ! webrtcdsp ! appsink (you)
//   appsrc ! webrtcechoprobe ! appsink (prospect)
//
// in one pipeline, and the followed output's monitor in a second pipeline of its own that
// feeds the appsrc. The echo probe stays with the canceller for the whole call (the
// canceller finds its probe once, when it starts), so following another output only
// replaces the second pipeline, and losing it leaves the microphone running.

#include <gst/gst.h>

#include <memory>

#include "audio/audio_system.h"

namespace zub::audio {

// A device of the GStreamer backend that can make its capture element.
class GstElementSource {
 public:
  virtual ~GstElementSource() = default;
  // A new source element for the device (a floating reference), or null.
  virtual GstElement* create_source() const = 0;
};

AudioResult<std::unique_ptr<SidesStream>> make_gst_sides_stream(const GstElementSource& microphone,
                                                                SidesCallbacks callbacks);

}  // namespace zub::audio
