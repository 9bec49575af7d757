// Figures of a practice conversation with the local voice model, through the PulseAudio rig:
// offer → channel open; end of the user's sentence → the buyer's reply at the output, split
// into the model's recognition, its speech synthesis and our path; the CPU this process
// (the core's side of the call; the model is a child process and not counted) uses over a
// one-minute session, with or without echo cancellation.
//
//   voice_bench [seconds] [--no-echo-cancellation]
//                             (default 60; needs the rig's environment, see `make voice-bench`)
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/voice_rig.h"
#include "voice/gst/gst_voice_peer.h"

using namespace zub::voice;
using namespace std::chrono;

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::int64_t epoch_ms() { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); }

const char* kSessionUpdate = R"({"type":"session.update","session":{"instructions":"## Your Buyer Personality\nYou are very cost-conscious.\n",)"
                             R"("turn_detection":{"type":"server_vad","threshold":0.5,"prefix_padding_ms":300,"silence_duration_ms":800}}})";

const char* kSentences[] = {"what is your budget for this project", "we can offer a pilot next month",
                            "our customers save ten hours a week", "thank you for your time"};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("PULSE_SERVER") == nullptr) {
    std::fprintf(stderr, "voice_bench: run it inside the PulseAudio rig (make voice-bench)\n");
    return 2;
  }
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  VoicePeerOptions options;
  options.endpoint_on_this_machine = true;  // the model listens on loopback
  options.echo_cancellation = !(argc > 2 && std::strcmp(argv[2], "--no-echo-cancellation") == 0);
  std::printf("echo cancellation: %s\n", options.echo_cancellation ? "on" : "off");
  testing::use_speaker_sink();
  testing::VoiceModelRig rig;
  testing::EventLog log;
  testing::SpeakerRecorder speaker;

  const double cpu_start = cpu_seconds();
  const auto session_start = steady_clock::now();
  auto made = gst::make_gst_voice_peer(options, log.sink());
  if (!made.is_ok()) return std::fprintf(stderr, "%s\n", made.error().c_str()), 1;
  auto& peer = made.value();
  const auto offer_started = steady_clock::now();
  auto offer = peer->create_offer();
  const auto offer_made = steady_clock::now();
  auto reply = testing::post_offer(rig.endpoint(), rig.token, offer.value());
  if (reply.status != 201 || !peer->set_answer(reply.body).is_ok()) return std::fprintf(stderr, "no answer\n"), 1;
  if (!log.wait([](auto& e) { return e.kind == VoicePeerEvent::Kind::channel_open; })) return 1;
  const auto channel_open = steady_clock::now();
  std::printf("offer created (gathering included): %lld ms\n",
              static_cast<long long>(duration_cast<milliseconds>(offer_made - offer_started).count()));
  std::printf("offer created -> channel open: %lld ms\n",
              static_cast<long long>(duration_cast<milliseconds>(channel_open - offer_made).count()));

  peer->send(kSessionUpdate);
  peer->send(R"({"type":"response.create"})");
  log.wait_message("response.done");

  // Turns until the minute is over; each waits for the buyer's reply to finish.
  std::vector<std::int64_t> reply_heard;
  for (int turn = 0; steady_clock::now() - session_start < seconds * 1s; ++turn) {
    const std::size_t from = log.size();
    testing::say_into_microphone(kSentences[turn % 4]);
    auto created = log.wait_message("response.created", from);
    if (!created) break;
    speaker.discard();  // the output is quiet until the reply's first packet, which follows synthesis
    if (speaker.wait_voice(160)) reply_heard.push_back(epoch_ms());  // 10 ms of voice
    log.wait_message("response.done", *created);
  }
  const double cpu = cpu_seconds() - cpu_start;
  const double wall = duration<double>(steady_clock::now() - session_start).count();
  auto timings = rig.timings();
  peer->close();

  std::printf("turns: %zu\n", reply_heard.size());
  double recognition = 0, speech = 0, ours = 0;
  const std::size_t n = std::min<std::size_t>(timings.size(), reply_heard.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto stopped = timings[i]["speechStopped"].get<std::int64_t>();
    const auto transcribed = timings[i]["transcribed"].get<std::int64_t>();
    const auto first_packet = timings[i]["firstReplyPacket"].get<std::int64_t>();
    recognition += static_cast<double>(transcribed - stopped);
    speech += static_cast<double>(first_packet - transcribed);
    ours += static_cast<double>(reply_heard[i] - first_packet);
    std::printf("turn %zu: end of turn (VAD) -> reply at output %lld ms (model recognition %lld, model speech %lld, our path %lld)\n",
                i + 1, static_cast<long long>(reply_heard[i] - stopped), static_cast<long long>(transcribed - stopped),
                static_cast<long long>(first_packet - transcribed), static_cast<long long>(reply_heard[i] - first_packet));
  }
  if (n > 0) {
    std::printf("mean: recognition %.0f ms, speech %.0f ms, our path %.0f ms; plus the 800 ms of silence that ends a turn\n",
                recognition / n, speech / n, ours / n);
  }
  std::printf("CPU of the core's side over %.0f s: %.2f s (%.1f%% of one core)\n", wall, cpu, 100.0 * cpu / wall);
  return 0;
}
