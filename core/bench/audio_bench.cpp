// Conversion cost per quarter-second chunk, and how many times faster than real time
// one core converts ("x_realtime": seconds of audio converted per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/audio_utils.h"

namespace {

void BM_ProcessAudioChunkRaw(benchmark::State& state) {
  const auto sample_rate = static_cast<std::uint32_t>(state.range(0));
  const auto channels = static_cast<std::uint16_t>(state.range(1));
  const std::uint64_t size = zub::audio::chunk_size_for(sample_rate, channels);
  std::vector<float> samples(size);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  for (auto _ : state) {
    auto pcm = zub::audio::process_audio_chunk_raw(samples, sample_rate, channels);
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(0.25 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ProcessAudioChunkRaw)
    ->ArgNames({"rate", "channels"})
    ->Args({48000, 2})
    ->Args({44100, 1})
    ->Args({16000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
