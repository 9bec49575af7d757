// Throughput of framing audio chunks and of reading received messages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "call/event_stream.h"

namespace {

using zub::call::Bytes;

// Frames one PCM payload whose byte count is the benchmark argument. The payload is filled with a
// constant byte because only its size affects the framing work.
void BM_EncodeAudioEvent(benchmark::State& state) {
  const Bytes pcm(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    auto message = zub::call::encode_audio_event(pcm);
    benchmark::DoNotOptimize(message.data());
  }
  // Only the PCM payload is counted, not the framing around it, so the reported throughput is
  // audio bytes framed per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeAudioEvent)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_ParseEventStreamMessage(benchmark::State& state) {
  // The transcript text is the argument's count of 'a' characters, so the message grows with the
  // argument while its structure stays fixed.
  std::string json = R"({"Transcript":{"Results":[{"ResultId":"r1","IsPartial":true,"Alternatives":[{"Transcript":")";
  json += std::string(static_cast<std::size_t>(state.range(0)), 'a');
  json += R"("}]}]}})";
  const std::vector<zub::call::StringHeader> headers{
      {":message-type", "event"}, {":event-type", "TranscriptEvent"}, {":content-type", "application/json"}};
  // The message is encoded once, outside the timed loop, so only parsing is measured.
  const Bytes message = *zub::call::encode_event_stream_message(headers, Bytes(json.begin(), json.end()));
  for (auto _ : state) {
    auto payload = zub::call::parse_event_stream_message(message);
    benchmark::DoNotOptimize(payload);
  }
  // Unlike the encode benchmark, this counts the whole framed message, headers included.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseEventStreamMessage)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
