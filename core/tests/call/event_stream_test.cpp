/*
 * Checks the event-stream framing of encode_audio_event, encode_event_stream_message and
 * parse_event_stream_message. The encoders build a 12-byte prelude (total length, headers length,
 * prelude CRC), then string headers, the payload and a trailing CRC-32. Small helpers read
 * big-endian words, compute zlib CRC-32 over a prefix and build the expected header bytes, so the
 * tests compare exact bytes. The parse cases also fix the fallback rules: input that does not
 * frame comes back whole as text, and payloads or text that are not UTF-8 yield no value.
 */
#include "call/event_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace zub::call {
namespace {

// Reads four bytes at `at` as a big-endian word, the byte order of both length fields and both
// CRCs. The caller keeps at + 3 inside `b`.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// CRC-32 of the first `size` bytes, seeded with zlib's initial value from crc32(0, Z_NULL, 0), so
// it matches a one-pass CRC of that prefix.
std::uint32_t zlib_crc(const Bytes& b, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), b.data(), static_cast<uInt>(size)));
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The three AudioEvent headers, byte for byte as the service expects them.
Bytes expected_headers() {
  Bytes out;
  auto header = [&](const std::string& name, const std::string& value) {
    // Each header is a one-byte name length, the name, type byte 7, a two-byte big-endian value
    // length and the value.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(7);
    // The high byte of the value length is zero because all three values here are under 256 bytes.
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
  };
  // The sizes are 1+13+1+2+5 = 22, 1+11+1+2+10 = 25 and 1+13+1+2+24 = 41, which gives 88 header
  // bytes, the 0x58 in the prelude checked below.
  header(":message-type", "event");
  header(":event-type", "AudioEvent");
  header(":content-type", "application/octet-stream");
  return out;
}

// An 8000-byte chunk frames as an 8104-byte AudioEvent with both CRCs right.
TEST(EncodeAudioEvent, FramesAChunkByteForByte) {
  Bytes pcm(8000);
  // Bytes of i*7 truncated to eight bits make a payload that is not constant, so any offset error
  // in the copy shows.
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes message = encode_audio_event(pcm);

  // 8104 = 12-byte prelude + 88 header bytes + 8000 payload bytes + 4-byte message CRC, and 0x1FA8
  // below is 8104.
  ASSERT_EQ(message.size(), 8104u);
  const Bytes prelude(message.begin(), message.begin() + 8);
  EXPECT_EQ(prelude, (Bytes{0x00, 0x00, 0x1F, 0xA8, 0x00, 0x00, 0x00, 0x58}));
  // The prelude CRC at bytes 8 to 11 covers only the first 8 bytes.
  EXPECT_EQ(be32(message, 8), zlib_crc(message, 8)) << "prelude CRC";
  const Bytes headers(message.begin() + 12, message.begin() + 12 + 88);
  EXPECT_EQ(headers, expected_headers());
  EXPECT_EQ(Bytes(message.begin() + 100, message.end() - 4), pcm) << "payload";
  // The trailing CRC covers every byte before it, including the prelude CRC.
  EXPECT_EQ(be32(message, message.size() - 4), zlib_crc(message, message.size() - 4)) << "message CRC";
}

// An empty final flush still frames; names or values too long for their length field do not.
TEST(EncodeEventStreamMessage, EdgesOfTheLengthFields) {
  // 12 + 88 + 0 + 4 = 104.
  EXPECT_EQ(encode_audio_event({}).size(), 104u);
  const std::vector<StringHeader> long_name{{std::string(256, 'n'), "v"}};
  // The name length is a single byte, so a 256-byte name cannot be written.
  EXPECT_FALSE(encode_event_stream_message(long_name, {}).has_value());
  const std::vector<StringHeader> long_value{{"n", std::string(65536, 'v')}};
  // The value length is two bytes, and 65536 does not fit in it.
  EXPECT_FALSE(encode_event_stream_message(long_value, {}).has_value());
  const std::vector<StringHeader> limits{{std::string(255, 'n'), std::string(65535, 'v')}};
  // 255 and 65535 are the largest lengths that fit.
  EXPECT_TRUE(encode_event_stream_message(limits, {}).has_value());
}

// Writes the three prelude words from raw numbers with the prelude CRC left as zero, then appends
// the body as given, so tests can build frames whose lengths disagree with their real size.
Bytes frame(std::uint32_t total, std::uint32_t headers_length, Bytes body) {
  Bytes out;
  for (std::uint32_t v : {total, headers_length, 0u}) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

struct ParseCase {
  std::string name;
  Bytes input;
  std::optional<std::string> expected;
};

// Received messages yield their payload text, or the whole input as text when they do not frame.
TEST(ParseEventStreamMessage, ReadsPayloadsAndFallsBackToText) {
  const std::string json = R"({"Transcript":{"Results":[]}})";
  const std::vector<StringHeader> headers{{":message-type", "event"}, {":event-type", "TranscriptEvent"}};
  const Bytes framed = *encode_event_stream_message(headers, bytes_of(json));
  const Bytes truncated = frame(256, 0, bytes_of("abcdefgh"));  // 256: every prelude byte is ASCII
  const Bytes tiny_total = frame(4, 0, bytes_of("abcd"));
  // Total 18 = 12 prelude + 0 headers + 2 payload bytes + 4 CRC bytes. The payload C3 28 is a
  // UTF-8 lead byte followed by a byte that is not a continuation byte.
  Bytes bad_utf8_payload = frame(16 + 2, 0, {0xC3, 0x28, 0, 0, 0, 0});

  // For the no-value cases: 12 + 90 + 4 = 106 exceeds the total of 100. 12 + 0xFFFFFFFF taken mod
  // 2^32 is 11, which a wrapping check would accept against a total of 20.
  const std::vector<ParseCase> cases = {
      {"a framed transcript event", framed, json},
      {"shorter than 16 bytes is text", bytes_of("{\"a\":1}"), "{\"a\":1}"},
      {"total past the end is text", bytes_of(R"({"Transcript":null,"padding":"xxxxxxxxxx"})"),
       R"({"Transcript":null,"padding":"xxxxxxxxxx"})"},
      {"a truncated frame is taken as text whole", truncated, std::string(truncated.begin(), truncated.end())},
      {"total 100, headers 90: no payload range", frame(100, 90, Bytes(88, 'x')), std::nullopt},
      {"headers length near 2^32 does not wrap", frame(20, 0xFFFFFFFF, Bytes(8, 'x')), std::nullopt},
      {"total below 16 is text", tiny_total, std::string(tiny_total.begin(), tiny_total.end())},
      {"an empty payload", frame(16, 0, Bytes(4, 0)), std::nullopt},
      {"a non-UTF-8 payload", bad_utf8_payload, std::nullopt},
      {"short non-UTF-8 input", Bytes{0xFF, 0xFE}, std::nullopt},
      {"empty input is empty text", Bytes{}, std::string()},
  };
  // Each case's name is attached to its failure message.
  for (const auto& c : cases) {
    EXPECT_EQ(parse_event_stream_message(c.input), c.expected) << c.name;
  }
}

// UTF-8 validation refuses overlong forms, surrogates and truncated sequences.
TEST(IsValidUtf8, AcceptsTextAndRefusesMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("señal 信号 😀"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong '/'
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xE2\x82"));          // truncated
  EXPECT_FALSE(is_valid_utf8("\x80"));              // lone continuation
}

}  // namespace
}  // namespace zub::call
