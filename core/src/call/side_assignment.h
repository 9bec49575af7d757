#pragma once
// Which side of the call said a result: the microphone's ("you") or the other party's
// ("prospect"), decided from how much energy each side carried while its words were said.
//
// The capture measures each side per chunk before the two are mixed into the one stream;
// the streaming task files those measures on the stream's own timeline as it sends the
// chunks, and looks up a result's word times there.
//
//   SideEnergyRing ring;
//   ring.add(0.25, SideLevels{.you = 0.01f, .prospect = 0.0f});  // per chunk sent
//   std::optional<Side> side = ring.side_of(spans);             // per result

#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace zub::call {

enum class Side { You, Prospect };

// "you" or "prospect": the id the UI reads.
const char* side_id(Side side);

// Mean square of each side over one chunk; `prospect` is absent while the other side is
// not captured.
struct SideLevels {
  float you = 0.0f;
  std::optional<float> prospect;
};

// A stretch of stream time in seconds.
struct TimeSpan {
  double start = 0.0;
  double end = 0.0;
};

// Below this mean square (-60 dBFS) both sides count as silent: no side is told.
inline constexpr double kSideSilencePower = 1e-6;

class SideEnergyRing {
 public:
  // Keeps the chunks of the last `limit_secs` of the stream: longer than any one result.
  explicit SideEnergyRing(double limit_secs = 60.0) : limit_secs_(limit_secs) {}

  // The stream's next chunk: `secs` long, with its levels, or none when they are unknown.
  void add(double secs, std::optional<SideLevels> levels);

  // The side that carried more energy during `spoken`; none when no chunk under it knows
  // both sides, or both were silent.
  std::optional<Side> side_of(std::span<const TimeSpan> spoken) const;

  // The levels of the chunks from stream time `from_secs` on, oldest first (for the audio
  // a dropped stream hands to the next one).
  std::vector<std::optional<SideLevels>> levels_from(double from_secs) const;

  double end_secs() const { return end_secs_; }

 private:
  struct Entry {
    double start;
    double end;
    std::optional<SideLevels> levels;
  };
  double limit_secs_;
  std::deque<Entry> entries_;
  double end_secs_ = 0.0;
};

}  // namespace zub::call
