/*
 * Checks which capture source is picked from a source list, with or without a user's choice, and
 * which sources the device list offers. Each constant gives a source name, whether it is a monitor
 * and whether it is the server's default. The same name may appear with different flags.
 */
#include "audio/source_choice.h"

#include <gtest/gtest.h>

namespace zub::audio {
namespace {

const SourceInfo kMic{"alsa_input.usb-mic", false, false};
const SourceInfo kMicDefault{"alsa_input.usb-mic", false, true};
const SourceInfo kLaptopMic{"alsa_input.laptop", false, false};
const SourceInfo kSpeakerMonitor{"speaker.monitor", true, false};
const SourceInfo kMicMonitorDefault{"mic.monitor", true, true};

// Which source a call records, for the server's default and the user's choice.
TEST(ChooseCaptureSource, FollowsTheServersDefault) {
  // index is a position in sources, or none when nothing can be recorded. chosen_gone marks a
  // chosen name missing from the list.
  struct Case {
    const char* name;
    std::vector<SourceInfo> sources;
    std::optional<std::string> chosen;
    std::optional<std::size_t> index;
    bool chosen_gone;
  };
  // For example, "alsa_input.laptop" is not in {speaker monitor, default mic}, so the choice falls
  // back to index 1 and reports the choice as gone.
  const std::vector<Case> cases = {
      {"default is a real source, listed after a monitor", {kSpeakerMonitor, kMicDefault}, std::nullopt, 1, false},
      {"default is a monitor of a sink", {kSpeakerMonitor, kMicMonitorDefault}, std::nullopt, 1, false},
      {"no default: the first real source, never a monitor", {kSpeakerMonitor, kLaptopMic, kMic}, std::nullopt, 1, false},
      {"no default and only monitors: nothing", {kSpeakerMonitor}, std::nullopt, std::nullopt, false},
      {"no sources at all", {}, std::nullopt, std::nullopt, false},
      {"a chosen source present, not the default", {kMicDefault, kLaptopMic}, "alsa_input.laptop", 1, false},
      {"a chosen monitor is honoured", {kMicDefault, kSpeakerMonitor}, "speaker.monitor", 1, false},
      {"a chosen source gone: the default", {kSpeakerMonitor, kMicDefault}, "alsa_input.laptop", 1, true},
      {"a chosen source gone and no default", {kSpeakerMonitor}, "alsa_input.laptop", std::nullopt, true},
  };
  for (const auto& c : cases) {
    const SourceChoice choice = choose_capture_source(c.sources, c.chosen);
    EXPECT_EQ(choice.index, c.index) << c.name;
    EXPECT_EQ(choice.chosen_gone, c.chosen_gone) << c.name;
  }
}

// The device list offers microphones, and a monitor only when the desktop made it the default.
TEST(OfferedAsMicrophone, LeavesOutOutputsMonitors) {
  // A monitor counts as a microphone only when it is also the default.
  EXPECT_TRUE(offered_as_microphone(kMic));
  EXPECT_TRUE(offered_as_microphone(kMicMonitorDefault));
  EXPECT_FALSE(offered_as_microphone(kSpeakerMonitor));
}

}  // namespace
}  // namespace zub::audio
