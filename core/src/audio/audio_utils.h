#pragma once
// Conversion of captured audio to what the speech service takes: 16 kHz mono 16-bit
// signed little-endian PCM, cut into quarter-second chunks.
//
//   AudioChunker chunker(48000, 2);
//   for (auto& pcm : chunker.add_samples_raw(buffer)) queue.push(std::move(pcm));
//   if (auto rest = chunker.flush_raw()) queue.push(std::move(*rest));

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zub::audio {

using PcmBytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kTargetSampleRate = 16000;

// Down-mixes interleaved samples to mono, resamples linearly to 16 kHz and quantises
// to 16-bit little-endian PCM. The arithmetic is fixed (32-bit float sums and
// interpolation, 64-bit positions) so that results are bit-exact across platforms.
PcmBytes process_audio_chunk_raw(std::span<const float> samples, std::uint32_t sample_rate,
                                 std::uint16_t channels);

// Interleaved samples per quarter-second chunk for a device format.
std::uint64_t chunk_size_for(std::uint32_t sample_rate, std::uint16_t channels);

// Collects interleaved float samples and hands out one PCM chunk per quarter second
// of device audio. Not thread-safe: the owner guards it with a mutex.
class AudioChunker {
 public:
  AudioChunker(std::uint32_t sample_rate, std::uint16_t channels);

  // Appends samples; returns the chunks completed by them, in capture order.
  std::vector<PcmBytes> add_samples_raw(std::span<const float> samples);

  // Converts whatever is buffered (however short) into one last chunk.
  std::optional<PcmBytes> flush_raw();

  std::uint64_t chunk_size() const { return chunk_size_; }

 private:
  std::vector<float> buffer_;
  std::uint64_t chunk_size_;
  std::uint32_t sample_rate_;
  std::uint16_t channels_;
};

}  // namespace zub::audio
