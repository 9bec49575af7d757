// Any payload text: parse it as a transcript event, process its results and serialise
// the segments as the UI would receive them. Nothing may crash, hang or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "call/call_events.h"
#include "call/event_stream.h"
#include "call/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto payload = zub::call::parse_event_stream_message(std::span(data, size));
  if (!payload) return 0;
  const auto event = zub::call::parse_transcript_event(*payload);
  if (!event) return 0;
  auto count = std::make_shared<zub::call::Locked<std::uint64_t>>();
  zub::call::TranscriptProcessor processor("fuzz", count);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& segment : processor.process(*event)) {
      const std::string text = zub::call::transcript_event(segment).dump();
      if (text.empty()) std::abort();
    }
  }
  if (!event->results) return 0;
  // A second pass over the same finals never counts them again (results without an id
  // get a fresh one each time, hence the factor 2).
  std::size_t finals = 0;
  for (const auto& result : *event->results) {
    finals += (!result.is_partial && !result.alternatives.empty() && !result.alternatives.front().transcript.empty());
  }
  if (count->value > 2 * finals) std::abort();
  return 0;
}
