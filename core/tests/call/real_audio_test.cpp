// Captures from a real PulseAudio (started by the test setup, see scripts/pulse-rig):
// a tone played into the null sink comes back through GStreamer, the capture thread and
// the conversion as full-size, non-silent 16 kHz chunks; and with both sides captured, a tone
// played into the speakers is heard as the other side and one played into the microphone
// as the user.
#include <gtest/gtest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio/gst/gst_audio_system.h"
#include "call/call_events.h"
#include "call/capture_thread.h"
#include "wav_file.h"

namespace zub::call {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// A 16-bit mono WAV file with a 440 Hz tone at about half scale.
void write_tone(const std::filesystem::path& path, int seconds) {
  // At 16 kHz the sample count is rate times seconds, so a 2 second tone is 32000 samples; the
  // scale 16000/32767 puts the peaks near 16000, four times the 4000 threshold used below.
  const std::uint32_t rate = 16000;
  zub::test::write_mono_wav(path, rate, rate * static_cast<std::uint32_t>(seconds),
                            [&](std::uint32_t i) { return 16000.0 / 32767.0 * std::sin(2.0 * M_PI * 440.0 * i / rate); });
}

// Reads the chunk as little-endian signed 16-bit samples and returns the largest magnitude; an odd
// trailing byte is skipped and an empty chunk gives 0.
int peak_of(const audio::PcmBytes& chunk) {
  int peak = 0;
  for (std::size_t i = 0; i + 1 < chunk.size(); i += 2) {
    // Going through uint16 before int16 makes high values negative: bytes 0x00, 0x80 give -32768,
    // whose magnitude 32768 still fits in the int peak.
    const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(chunk[i] | (chunk[i + 1] << 8)));
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

TEST(RealAudio, ToneArrivesAsFullNonSilentChunks) {
  // Without PULSE_SERVER in the environment there is no server to capture from, so the test is
  // skipped rather than failed.
  if (std::getenv("PULSE_SERVER") == nullptr) GTEST_SKIP() << "needs the PulseAudio rig (run through ctest)";

  auto system = audio::make_gst_audio_system();
  auto host = system->default_host();
  auto device = host->default_input_device();
  // The source names are gathered only for the failure message, so a missing default input can be
  // diagnosed from the log.
  std::string listed;
  if (auto devices = host->devices()) {
    for (const auto& d : *devices) listed += " [" + d->id().value() + (d->is_monitor() ? ", monitor" : "") + "]";
  }
  ASSERT_NE(device, nullptr) << "the rig's mic.monitor should be the default input; sources:" << listed;
  auto config = device->default_input_config();
  ASSERT_TRUE(config.ok()) << config.error();
  auto name = device->id();
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(*name, "mic.monitor") << "the server's default source, not the speakers' monitor";

  asio::io_context io;
  auto queue = std::make_shared<AudioQueue>(io.get_executor());
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<audio::PcmBytes> chunks;
  // Drains the queue on the io thread into chunks under the mutex and wakes any waiter; it ends on
  // the first receive error, which lets io.run() return once the queue is closed.
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        for (;;) {
          auto [ec, chunk] = co_await queue->channel().async_receive(asio::as_tuple(asio::use_awaitable));
          if (ec) co_return;
          {
            std::lock_guard lock(mutex);
            chunks.push_back(std::move(chunk));
          }
          arrived.notify_all();
        }
      },
      asio::detached);
  // The io context runs on its own thread so the main thread can block on the condition variable
  // while chunks arrive.
  std::thread io_thread([&] { io.run(); });

  auto stop = std::make_shared<std::atomic<bool>>(false);
  // Captures the named source at its own default rate and channel count; setting the stop flag
  // later is what ends run_capture.
  CaptureParams params{system, *name, queue, stop, std::make_shared<std::atomic<bool>>(false), nullptr, config->sample_rate,
                       config->channels, CallTimings{}, false, nullptr, nullptr};
  std::thread capture(run_capture, params);

  // Waits at most 15 s, testing the predicate under the mutex on each notify; it returns false on
  // timeout instead of failing, so callers choose how to report it.
  auto wait_for = [&](auto predicate) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, 15s, [&] { return predicate(chunks); });
  };
  // The first chunk shows the callback runs; only then is the tone played (the null
  // sink delays the first callback).
  const bool first = wait_for([](const auto& c) { return !c.empty(); });
  ASSERT_TRUE(first) << "no audio from the default source";

  // The process id in the name keeps test processes running at once from sharing a file.
  const auto wav = std::filesystem::temp_directory_path() / ("zub-tone-" + std::to_string(::getpid()) + ".wav");
  write_tone(wav, 2);
  // Into the microphone sink: the default output is the speakers, whose monitor must not be heard.
  const int played = std::system(("paplay --device=mic " + wav.string()).c_str());
  EXPECT_EQ(played, 0);
  // std::system waits for paplay to finish, so the file is only removed after it has been played.
  std::filesystem::remove(wav);
  // A peak over 4000 only comes from the tone, since the source is expected to be near silence
  // otherwise.
  const bool loud = wait_for([](const auto& c) {
    for (const auto& chunk : c) {
      if (peak_of(chunk) > 4000) return true;
    }
    return false;
  });

  // Capture is stopped and joined before the queue is closed, so no push follows the close;
  // closing then ends the receiver and lets io_thread join.
  stop->store(true);
  capture.join();
  queue->close();
  io_thread.join();

  EXPECT_TRUE(loud) << "the tone never reached the chunks";
  std::lock_guard lock(mutex);
  ASSERT_GE(chunks.size(), 2u);
  // Every chunk but the last must be 8000 bytes: 4000 samples of 16 bits, a quarter second at 16
  // kHz mono.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), 8000u) << "chunk " << i;
  EXPECT_LE(chunks.back().size(), 8000u) << "the final flush is at most one chunk";
}

TEST(RealAudio, BothSidesAreToldApart) {
  if (std::getenv("PULSE_SERVER") == nullptr) GTEST_SKIP() << "needs the PulseAudio rig (run through ctest)";

  auto system = audio::make_gst_audio_system();
  auto host = system->default_host();
  // The rig's default output must be the speaker sink, whose monitor carries the other side.
  auto monitor = host->default_output_monitor();
  ASSERT_NE(monitor, nullptr) << "the rig's default output is the speakers";
  EXPECT_EQ(monitor->id().value(), "speaker.monitor");
  auto device = host->default_input_device();
  ASSERT_NE(device, nullptr);

  asio::io_context io;
  auto queue = std::make_shared<AudioQueue>(io.get_executor());
  // Only counts chunks, to know the microphone is delivering before the tones are played.
  std::atomic<std::size_t> received{0};
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        for (;;) {
          auto [ec, chunk] = co_await queue->channel().async_receive(asio::as_tuple(asio::use_awaitable));
          if (ec) co_return;
          ++received;
        }
      },
      asio::detached);
  std::thread io_thread([&] { io.run(); });

  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto levels = std::make_shared<Locked<std::deque<std::optional<SideLevels>>>>();
  std::mutex events_mutex;
  std::vector<nlohmann::ordered_json> events;
  CallTimings timings;
  timings.output_poll = 100ms;
  // Unlike the first test this asks for 16 kHz mono, passes true, a levels deque and a callback
  // that appends each event under events_mutex.
  CaptureParams params{system, device->id().value(), queue, stop, std::make_shared<std::atomic<bool>>(false), nullptr,
                       16000, 1, timings, true, levels, [&](const nlohmann::ordered_json& event) {
                         std::lock_guard lock(events_mutex);
                         events.push_back(event);
                       }};
  std::thread capture(run_capture, params);
  // Polls for the first chunk for at most 1500 × 10 ms = 15 s.
  for (int i = 0; i < 1500 && received.load() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GT(received.load(), 0u) << "no audio from the microphone";

  const auto wav = std::filesystem::temp_directory_path() / ("zub-sides-" + std::to_string(::getpid()) + ".wav");
  write_tone(wav, 2);
  // The speakers' tone plays first, then the microphone's; each call waits for paplay, so the two
  // never overlap.
  EXPECT_EQ(std::system(("paplay --device=speaker " + wav.string()).c_str()), 0);
  EXPECT_EQ(std::system(("paplay --device=mic " + wav.string()).c_str()), 0);
  std::filesystem::remove(wav);
  std::this_thread::sleep_for(500ms);  // the last of the tone through the pipeline

  // The desktop's default output changes: capture follows it and says so.
  auto other_side_events = [&] {
    std::lock_guard lock(events_mutex);
    // The callback runs on the capture thread, so events is only read under its mutex.
    return std::count_if(events.begin(), events.end(), [](const auto& e) { return e["type"] == "other_side"; });
  };
  // Each change of the default sink should add one other_side event; each wait lasts at most 500 ×
  // 10 ms = 5 s.
  EXPECT_EQ(std::system("pactl set-default-sink mic"), 0);
  for (int i = 0; i < 500 && other_side_events() < 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(std::system("pactl set-default-sink speaker"), 0);
  for (int i = 0; i < 500 && other_side_events() < 3; ++i) std::this_thread::sleep_for(10ms);
  stop->store(true);
  capture.join();
  queue->close();
  io_thread.join();

  bool prospect_heard = false;
  bool you_heard = false;
  std::lock_guard lock(levels->mutex);
  std::size_t both_known = 0;
  for (const auto& chunk : levels->value) {
    // The first chunks may come before the speakers are followed.
    if (!chunk || !chunk->prospect) continue;
    ++both_known;
    // A chunk counts for a side when that side is over 1e-3 and the other below a tenth of it:
    // prospect 0.05 with you 0.004 counts, you 0.006 does not.
    prospect_heard |= *chunk->prospect > 1e-3f && chunk->you < *chunk->prospect / 10;
    you_heard |= chunk->you > 1e-3f && *chunk->prospect < chunk->you / 10;
  }
  // Twelve quarter-second chunks are 3 s with both sides known.
  EXPECT_GE(both_known, 12u) << "of " << levels->value.size() << " chunks";
  EXPECT_TRUE(prospect_heard) << "the speakers' tone is the other side";
  EXPECT_TRUE(you_heard) << "the microphone's tone is the user";
  std::lock_guard events_lock(events_mutex);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), other_side_event("on", monitor->name().value()));
  std::vector<std::string> states;
  for (const auto& event : events) {
    if (event["type"] == "other_side") states.push_back(event["state"]);
  }
  // One on at the start, then one switched for each change of default sink.
  EXPECT_EQ(states, (std::vector<std::string>{"on", "switched", "switched"})) << "to the microphone's sink and back";
}

}  // namespace
}  // namespace zub::call
