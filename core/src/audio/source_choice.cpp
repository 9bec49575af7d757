/*
 * Picks the capture source in three passes: the chosen id, then the server's default, then the
 * first non-monitor. A chosen id that is absent sets chosen_gone before falling through.
 */
#include "audio/source_choice.h"

namespace zub::audio {

SourceChoice choose_capture_source(const std::vector<SourceInfo>& sources, const std::optional<std::string>& chosen_id) {
  SourceChoice choice;
  if (chosen_id) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (sources[i].id == *chosen_id) {
        choice.index = i;
        return choice;
      }
    }
    choice.chosen_gone = true;
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].is_default) {
      choice.index = i;
      return choice;
    }
  }
  // A server that names no default: the first real microphone, never an output's monitor.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i].is_monitor) {
      choice.index = i;
      return choice;
    }
  }
  // No match in any pass, including an empty list, leaves index empty.
  return choice;
}

bool offered_as_microphone(const SourceInfo& source) { return !source.is_monitor || source.is_default; }

}  // namespace zub::audio
