/*
 * Files each sent chunk's side levels back to back on the stream's timeline and trims chunks that
 * end more than the limit before the newest end. It then weighs a result's spoken spans against
 * them to pick a side, and hands levels onward from a given time.
 */
#include "call/side_assignment.h"

#include <algorithm>

namespace zub::call {

const char* side_id(Side side) { return side == Side::You ? "you" : "prospect"; }

void SideEnergyRing::add(double secs, std::optional<SideLevels> levels) {
  // Each chunk starts where the previous one ended, so entries stay sorted and contiguous.
  entries_.push_back({end_secs_, end_secs_ + secs, levels});
  end_secs_ += secs;
  while (!entries_.empty() && entries_.front().end < end_secs_ - limit_secs_) entries_.pop_front();
}

std::optional<Side> SideEnergyRing::side_of(std::span<const TimeSpan> spoken) const {
  double you = 0.0;
  double prospect = 0.0;
  double covered = 0.0;
  for (const TimeSpan& span : spoken) {
    // Chunks are in time order: skip to the first that ends after the span starts.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), span.start,
                               [](double at, const Entry& entry) { return at < entry.end; });
    for (; it != entries_.end() && it->start < span.end; ++it) {
      const double overlap = std::min(span.end, it->end) - std::max(span.start, it->start);
      // Chunks missing either side's level add nothing, even to `covered`.
      if (overlap <= 0.0 || !it->levels || !it->levels->prospect) continue;
      you += overlap * it->levels->you;
      prospect += overlap * *it->levels->prospect;
      covered += overlap;
    }
  }
  if (covered <= 0.0) return std::nullopt;
  // Example: 0.5 s covered at you level 5e-7 gives mean 5e-7, below 1e-6, so no side.
  if (std::max(you, prospect) / covered < kSideSilencePower) return std::nullopt;
  // A tie goes to You.
  return you >= prospect ? Side::You : Side::Prospect;
}

std::vector<std::optional<SideLevels>> SideEnergyRing::levels_from(double from_secs) const {
  std::vector<std::optional<SideLevels>> out;
  for (const Entry& entry : entries_) {
    // A chunk that began a hair before `from_secs` through rounding still belongs to it.
    if (entry.start + 1e-6 >= from_secs) out.push_back(entry.levels);
  }
  return out;
}

}  // namespace zub::call
