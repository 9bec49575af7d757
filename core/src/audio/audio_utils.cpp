/*
 * Turns interleaved float samples of any device format into 16 kHz mono 16-bit little-endian PCM:
 * down_mix averages each frame, resample_to_16k interpolates linearly, and quantise scales and
 * clamps each sample before process_audio_chunk_raw writes it low byte first. AudioChunker gathers
 * samples in buffer_ and converts each run of chunk_size_ interleaved samples on its own, so
 * resampling never interpolates across a chunk boundary. flush_raw converts whatever is left over.
 */
#include "audio/audio_utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zub::audio {
namespace {

std::vector<float> down_mix(std::span<const float> samples, std::uint16_t channels) {
  if (channels <= 1) return {samples.begin(), samples.end()};
  std::vector<float> mono;
  // The extra one leaves room for a trailing short frame.
  mono.reserve(samples.size() / channels + 1);
  const float divisor = static_cast<float>(channels);
  for (std::size_t frame = 0; frame < samples.size(); frame += channels) {
    const std::size_t end = std::min(samples.size(), frame + channels);
    float sum = 0.0f;
    for (std::size_t i = frame; i < end; ++i) sum += samples[i];
    // A short last frame is still divided by the full channel count.
    mono.push_back(sum / divisor);
  }
  return mono;
}

// Output i reads input position p = i * ratio and blends mono[k] and mono[k + 1] by the fraction
// of p. From 48 kHz the ratio is 3, so output 1 is exactly mono[3]. Equal rates, empty input or a
// zero rate return the input unchanged.
std::vector<float> resample_to_16k(std::vector<float> mono, std::uint32_t sample_rate) {
  if (sample_rate == kTargetSampleRate || mono.empty() || sample_rate == 0) return mono;
  const double ratio = static_cast<double>(sample_rate) / 16000.0;
  const std::size_t n = mono.size();
  // A trailing partial output is dropped: 100 inputs at 48 kHz give floor(33.3) = 33 outputs.
  const auto out_len = static_cast<std::size_t>(std::floor(static_cast<double>(n) / ratio));
  std::vector<float> out;
  out.reserve(out_len);
  for (std::size_t i = 0; i < out_len; ++i) {
    const double p = ratio * static_cast<double>(i);
    // These clamps keep reads at or below n - 1. At the last input k2 equals k, and the output is
    // mono[k] itself.
    const std::size_t k = std::min(static_cast<std::size_t>(std::floor(p)), n - 1);
    const std::size_t k2 = std::min(k + 1, n - 1);
    const float f = static_cast<float>(p - static_cast<double>(k));
    out.push_back((1.0f - f) * mono[k] + mono[k2] * f);
  }
  return out;
}

std::int16_t quantise(float sample) {
  if (std::isnan(sample)) return 0;  // silence rather than an undefined conversion
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  const auto value = static_cast<std::int32_t>(scaled);  // truncates toward zero
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

}  // namespace

// A 48 kHz stereo chunk of 24000 samples becomes 12000 frames, then 4000 outputs, then 8000 bytes.
PcmBytes process_audio_chunk_raw(std::span<const float> samples, std::uint32_t sample_rate,
                                 std::uint16_t channels) {
  const std::vector<float> mono = resample_to_16k(down_mix(samples, channels), sample_rate);
  PcmBytes bytes;
  bytes.reserve(mono.size() * 2);
  for (float sample : mono) {
    // The uint16_t cast keeps the two's-complement bits, so -1 is written as ff ff.
    const auto bits = static_cast<std::uint16_t>(quantise(sample));
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return bytes;
}

// At 48000 Hz with 2 channels: 48000 / 16000 * 4000 = 12000 frames, times 2 = 24000 samples, which
// is a quarter second. The double product truncates toward zero.
std::uint64_t chunk_size_for(std::uint32_t sample_rate, std::uint16_t channels) {
  const auto frames = static_cast<std::uint64_t>(static_cast<double>(sample_rate) / 16000.0 * 4000.0);
  // A device reporting no channels or a rate below 4 Hz would otherwise never complete a chunk.
  return std::max<std::uint64_t>(1, frames) * std::max<std::uint16_t>(1, channels);
}

AudioChunker::AudioChunker(std::uint32_t sample_rate, std::uint16_t channels)
    : chunk_size_(chunk_size_for(sample_rate, channels)), sample_rate_(sample_rate), channels_(channels) {
  // After each add_samples_raw the buffer holds less than one chunk, so that remainder plus up to
  // one more chunk of samples fits without reallocating.
  buffer_.reserve(chunk_size_ * 2);
}

// Every whole chunk now buffered is converted, and fewer than chunk_size_ samples remain
// afterwards. With a chunk of 24000, a buffer of 10000 plus 40000 new samples yields two chunks
// and keeps 2000.
std::vector<PcmBytes> AudioChunker::add_samples_raw(std::span<const float> samples) {
  buffer_.insert(buffer_.end(), samples.begin(), samples.end());
  std::vector<PcmBytes> chunks;
  std::size_t taken = 0;
  while (buffer_.size() - taken >= chunk_size_) {
    chunks.push_back(process_audio_chunk_raw(std::span(buffer_).subspan(taken, chunk_size_), sample_rate_, channels_));
    taken += chunk_size_;
  }
  // A single erase after the loop moves the remainder once, not once per chunk.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(taken));
  return chunks;
}

// The remainder is converted with the same rate and channel count. The buffer is then cleared, so
// a second flush returns nullopt.
std::optional<PcmBytes> AudioChunker::flush_raw() {
  if (buffer_.empty()) return std::nullopt;
  PcmBytes bytes = process_audio_chunk_raw(buffer_, sample_rate_, channels_);
  buffer_.clear();
  return bytes;
}

}  // namespace zub::audio
