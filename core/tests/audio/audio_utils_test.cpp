/*
 * Checks that float device audio becomes 16 kHz mono, 16-bit little-endian PCM.
 * process_audio_chunk_raw is checked one sample at a time against a table covering clamping,
 * down-mixing, resampling and non-finite input. AudioChunker is checked for chunk size per device
 * format, for capture order across uneven buffers, for the flushed remainder, and for a format
 * with zero channels. Every byte result is decoded with samples_of before it is compared.
 */
#include "audio/audio_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zub::audio {
namespace {

// Reads byte pairs low byte first and goes through uint16, so a high byte of 0x80 or above gives a
// negative sample. For example, 0xFF then 0x7F gives 32767. An odd trailing byte is ignored.
std::vector<std::int16_t> samples_of(const PcmBytes& bytes) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return out;
}

struct ConversionCase {
  std::string name;
  std::vector<float> input;
  std::uint32_t sample_rate;
  std::uint16_t channels;
  std::vector<std::int16_t> expected;
};

// Down-mixing, resampling and quantising give exactly these samples.
TEST(ProcessAudioChunkRaw, ConvertsSamplesExactly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Expected values are the input times 32767, truncated: 0.5 gives 16383, and 0.375, the mean of
  // the first stereo frame, gives 12287. The lone 0.5 in a short stereo frame gives 8191, as if
  // halved. At 8 kHz the midpoint 0.75 gives 24575.
  const std::vector<ConversionCase> cases = {
      {"clamps and truncates toward zero", {1.5f, -2.0f, 0.5f, -0.5f, 0.0f}, 16000, 1, {32767, -32767, 16383, -16383, 0}},
      {"16 kHz mono is quantised without interpolation", {0.25f, -0.25f, 1.0f}, 16000, 1, {8191, -8191, 32767}},
      {"stereo down-mix with a short last frame", {0.5f, 0.25f, 0.5f}, 16000, 2, {12287, 8191}},
      {"four channels are averaged", {1.0f, 0.0f, 0.5f, 0.5f}, 16000, 4, {16383}},
      {"32 kHz keeps every second sample", {0.0f, 0.5f, 1.0f, 0.5f}, 32000, 1, {0, 32767}},
      {"24 kHz interpolates halfway", {0.0f, 0.25f, 0.5f, 0.75f}, 24000, 1, {0, 12287}},
      {"8 kHz repeats the last sample at the end", {0.5f, 1.0f}, 8000, 1, {16383, 24575, 32767, 32767}},
      {"NaN becomes silence, infinities clamp", {nan, inf, -inf}, 16000, 1, {0, 32767, -32767}},
      {"no samples, no bytes", {}, 48000, 2, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samples_of(process_audio_chunk_raw(c.input, c.sample_rate, c.channels)), c.expected) << c.name;
  }
}

// One row per device format.
struct ChunkSizeCase {
  std::uint32_t sample_rate;
  std::uint16_t channels;
  std::uint64_t chunk_size;   // interleaved input samples per chunk
  std::size_t output_bytes;   // bytes of a full chunk
};

// A quarter second of device audio becomes one chunk of (about) 4000 samples at 16 kHz.
TEST(AudioChunker, ChunkSizesPerDeviceFormat) {
  // A quarter second of 48000 Hz stereo is 24000 interleaved samples, which is 4000 frames, 4000
  // output samples and 8000 bytes. 11025 / 4 truncates to 2756 input samples, which give only 3999
  // output samples, or 7998 bytes.
  const std::vector<ChunkSizeCase> cases = {
      {48000, 2, 24000, 8000}, {48000, 1, 12000, 8000}, {44100, 1, 11025, 8000}, {44100, 2, 22050, 8000},
      {16000, 1, 4000, 8000},  {8000, 1, 2000, 8000},   {11025, 1, 2756, 7998},  {22050, 1, 5512, 7998},
      {96000, 2, 48000, 8000},
  };
  for (const auto& c : cases) {
    AudioChunker chunker(c.sample_rate, c.channels);
    EXPECT_EQ(chunker.chunk_size(), c.chunk_size) << c.sample_rate << " Hz x" << c.channels;
    const std::vector<float> quarter_second(c.chunk_size, 0.1f);
    const auto chunks = chunker.add_samples_raw(quarter_second);
    ASSERT_EQ(chunks.size(), 1u) << c.sample_rate << " Hz x" << c.channels;
    EXPECT_EQ(chunks[0].size(), c.output_bytes) << c.sample_rate << " Hz x" << c.channels;
    // Input of exactly chunk_size samples leaves nothing buffered.
    EXPECT_FALSE(chunker.flush_raw().has_value()) << "nothing left over";
  }
}

// Chunks come out at the boundaries, in capture order, however the buffers are cut.
TEST(AudioChunker, CutsUnevenBuffersInOrder) {
  AudioChunker chunker(16000, 1);
  std::vector<PcmBytes> chunks;
  // 2.5 chunks of a ramp, fed in buffers of 333 samples.
  std::vector<float> ramp(10000);
  // Values stay within 0 to 0.999, so none is clamped.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i % 1000) / 1000.0f;
  // 333 does not divide 4000, so chunk boundaries fall inside buffers. The final buffer is cut to
  // the 10 samples left.
  for (std::size_t at = 0; at < ramp.size(); at += 333) {
    const std::size_t n = std::min<std::size_t>(333, ramp.size() - at);
    for (auto& chunk : chunker.add_samples_raw(std::span(ramp).subspan(at, n))) chunks.push_back(std::move(chunk));
  }
  ASSERT_EQ(chunks.size(), 2u);
  auto rest = chunker.flush_raw();
  ASSERT_TRUE(rest.has_value());
  // 10000 samples less two chunks of 4000 leaves 2000 samples, or 4000 bytes.
  EXPECT_EQ(rest->size(), 4000u) << "the last half chunk is flushed as a shorter chunk";
  EXPECT_FALSE(chunker.flush_raw().has_value()) << "flushing empties the buffer";

  std::vector<std::int16_t> all;
  for (const auto& chunk : chunks) {
    auto s = samples_of(chunk);
    all.insert(all.end(), s.begin(), s.end());
  }
  auto s = samples_of(*rest);
  all.insert(all.end(), s.begin(), s.end());
  ASSERT_EQ(all.size(), ramp.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // At 16 kHz mono nothing is mixed or resampled, so each output is the ramp value scaled and
    // truncated.
    ASSERT_EQ(all[i], static_cast<std::int16_t>(ramp[i] * 32767.0f)) << "sample " << i;
  }
}

// A device reporting nonsense (no channels) must not make the chunker spin or divide by zero.
TEST(AudioChunker, SurvivesADegenerateFormat) {
  AudioChunker chunker(0, 0);
  EXPECT_GE(chunker.chunk_size(), 1u);
  const std::vector<float> samples(10, 0.5f);
  // Ten samples give ten chunks, so here each chunk holds a single sample.
  EXPECT_EQ(chunker.add_samples_raw(samples).size(), 10u);
}

}  // namespace
}  // namespace zub::audio
