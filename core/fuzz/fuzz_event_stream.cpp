// Any bytes the server sends as a binary message: the payload comes back as valid UTF-8
// from inside the message, or not at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "call/event_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto payload = zub::call::parse_event_stream_message(std::span(data, size));
  if (payload) {
    if (!zub::call::is_valid_utf8(*payload) || payload->size() > size) std::abort();
  }
  // Framing what came back must always work and parse back to the same text.
  if (payload && payload->size() < 65536) {
    const zub::call::Bytes bytes(payload->begin(), payload->end());
    const auto framed = zub::call::encode_audio_event(bytes);
    if (framed.size() != bytes.size() + 104) std::abort();
    if (!bytes.empty() && zub::call::parse_event_stream_message(framed) != payload) std::abort();
  }
  return 0;
}
