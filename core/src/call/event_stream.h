#pragma once
// The AWS event stream encoding, the binary framing of every message on the
// transcription WebSocket (all integers big-endian):
//
//   [total length:4][headers length:4][prelude CRC-32:4][headers][payload][message CRC-32:4]
//
// A header is [name length:1][name][value type:1][value]; string values (type 7) are
// [length:2][bytes].

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub::call {

using Bytes = std::vector<std::uint8_t>;
using StringHeader = std::pair<std::string, std::string>;

// A message with string headers, or nothing when a name, value or the whole message is
// too long for its length field.
std::optional<Bytes> encode_event_stream_message(std::span<const StringHeader> headers,
                                                 std::span<const std::uint8_t> payload);

// The AudioEvent message carrying one PCM chunk: the chunk plus 104 bytes of framing.
// Aborts with "Failed to encode event stream message" if the chunk cannot be framed.
Bytes encode_audio_event(std::span<const std::uint8_t> pcm);

// The payload of a received message as text. Input that does not frame as a message
// (shorter than 16 bytes, or a total length past the end) is taken as text whole.
// Checks neither CRC nor headers; nothing for an empty payload range or invalid UTF-8.
std::optional<std::string> parse_event_stream_message(std::span<const std::uint8_t> bytes);

bool is_valid_utf8(std::string_view text);

}  // namespace zub::call
