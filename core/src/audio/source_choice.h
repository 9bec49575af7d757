#pragma once
// Which capture source a call records, decided from what the sound server reports.
//
// With no device chosen (or a chosen one that has gone) the call records the server's
// default source: that is the desktop's microphone, whatever the audio layer's own
// guess would be. Monitors of outputs are what a desktop plays, not what the user says:
// they are offered as microphones only when the desktop itself made one the default.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zub::audio {

struct SourceInfo {
  std::string id;           // the server's unique name of the source ("mic.monitor")
  bool is_monitor = false;  // the monitor of an output
  bool is_default = false;  // the server's default source
};

struct SourceChoice {
  std::optional<std::size_t> index;  // into the list; empty when nothing can be recorded
  bool chosen_gone = false;          // a device was chosen but is not in the list any more
};

SourceChoice choose_capture_source(const std::vector<SourceInfo>& sources, const std::optional<std::string>& chosen_id);

// Whether the device list offers this source as a microphone.
bool offered_as_microphone(const SourceInfo& source);

}  // namespace zub::audio
