/*
 * Frames outgoing transcription audio in the event stream layout and pulls the text payload out of
 * incoming messages. Encoding builds the header block first, because its length goes into the
 * prelude. It then writes the prelude with its own CRC-32 and ends with a CRC-32 over everything
 * before it. Decoding uses the length fields only to stay in bounds, and treats input whose
 * lengths don't fit as plain text.
 */
#include "call/event_stream.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zub::call {
namespace {

constexpr std::uint8_t kStringValueType = 7;
constexpr std::size_t kPreludeSize = 12;
constexpr std::size_t kFramingSize = 16;  // prelude plus message CRC

// Big-endian: most significant byte first.
void put_u32(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; messages are far below 4 GiB but feed it in pieces anyway.
  while (size > 0) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

// Invalid UTF-8 gives nothing rather than mangled text.
std::optional<std::string> as_text(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace

std::optional<Bytes> encode_event_stream_message(std::span<const StringHeader> headers,
                                                 std::span<const std::uint8_t> payload) {
  Bytes header_bytes;
  for (const auto& [name, value] : headers) {
    // The name length has one byte and the value length two, so longer ones cannot be framed.
    if (name.size() > 255 || value.size() > 65535) return std::nullopt;
    header_bytes.push_back(static_cast<std::uint8_t>(name.size()));
    header_bytes.insert(header_bytes.end(), name.begin(), name.end());
    header_bytes.push_back(kStringValueType);
    header_bytes.push_back(static_cast<std::uint8_t>(value.size() >> 8));
    header_bytes.push_back(static_cast<std::uint8_t>(value.size()));
    header_bytes.insert(header_bytes.end(), value.begin(), value.end());
  }
  // Example for an AudioEvent: the three headers take 22, 25 and 41 bytes, so the total is 16 + 88
  // + chunk size, the 104 bytes of framing. The sum is 64-bit so the check below sees totals past
  // 2^32.
  const std::uint64_t total = kFramingSize + header_bytes.size() + payload.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  Bytes message;
  message.reserve(static_cast<std::size_t>(total));
  put_u32(message, static_cast<std::uint32_t>(total));
  put_u32(message, static_cast<std::uint32_t>(header_bytes.size()));
  // The prelude CRC covers only the two length fields, the 8 bytes written so far.
  put_u32(message, crc32_of(message.data(), 8));
  message.insert(message.end(), header_bytes.begin(), header_bytes.end());
  message.insert(message.end(), payload.begin(), payload.end());
  // The message CRC covers the prelude, its CRC, the headers and the payload.
  put_u32(message, crc32_of(message.data(), message.size()));
  return message;
}

Bytes encode_audio_event(std::span<const std::uint8_t> pcm) {
  static const std::array<StringHeader, 3> kHeaders{{
      {":message-type", "event"},
      {":event-type", "AudioEvent"},
      {":content-type", "application/octet-stream"},
  }};
  // The headers are fixed and short, so only a chunk near 4 GiB fails here.
  auto message = encode_event_stream_message(kHeaders, pcm);
  if (!message) {
    std::fputs("Failed to encode event stream message\n", stderr);
    std::abort();
  }
  return std::move(*message);
}

std::optional<std::string> parse_event_stream_message(std::span<const std::uint8_t> bytes) {
  // Too short to hold the framing, so the input is taken as text.
  if (bytes.size() < kFramingSize) return as_text(bytes);
  const std::uint64_t total = get_u32(bytes, 0);
  const std::uint64_t headers_length = get_u32(bytes, 4);
  // A total smaller than the framing or past the received bytes means the input is not a message;
  // any bytes after the total are ignored.
  if (total < kFramingSize || total > bytes.size()) return as_text(bytes);
  // 64-bit arithmetic: a headers length near 2^32 must not wrap around.
  const std::uint64_t start = headers_length + kPreludeSize;
  const std::uint64_t end = total - 4;
  // Example: total 16 with headers length 0 gives start 12 and end 12, an empty payload, so
  // nothing is returned; headers that reach into the message CRC also land here.
  if (start >= end) return std::nullopt;
  return as_text(bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// The lead byte fixes the sequence length and its payload bits; a stray continuation byte or a
// 5-byte or longer lead is rejected at once.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid.
    if (i + len > n) return false;
    // Each continuation byte must be 10xxxxxx and adds six bits to the code point.
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      // Examples: C0 80 decodes to 0 in two bytes, an overlong form; ED A0 80 decodes to U+D800, a
      // surrogate.
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace zub::call
