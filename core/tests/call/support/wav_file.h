#pragma once
// Writes a 16-bit mono PCM WAV file for paplay, from one value a sample.
//
//   write_mono_wav(path, 16000, 32000, [](std::uint32_t i) { return 0.5 * std::sin(i * 0.1); });

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zub::test {

// `sample_at(i)` is in [-1, 1]; values outside are clipped.
inline void write_mono_wav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t samples,
                           const std::function<double(std::uint32_t)>& sample_at) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);  // size of the format chunk
  u16(1);   // PCM
  u16(1);   // channels
  u32(rate);
  u32(rate * 2);  // bytes a second
  u16(2);         // bytes a frame
  u16(16);        // bits a sample
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double value = std::clamp(sample_at(i), -1.0, 1.0) * 32767.0;
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
  }
}

}  // namespace zub::test
