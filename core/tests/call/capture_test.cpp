#include "call/capture_thread.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <thread>

#include "audio/fake/fake_audio_system.h"
#include "call_harness.h"
#include "log_capture.h"

namespace zub::call {
namespace {

using audio::FakeAudioSystem;
using audio::FakeDeviceSetup;
using audio::PcmBytes;
using audio::SampleFormat;
using testing::LogCapture;

std::vector<std::int16_t> samples_of(const PcmBytes& bytes) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return out;
}

class CaptureTest : public ::testing::Test {
 protected:
  // Starts run_capture on its own thread for a device with `config`.
  std::shared_ptr<audio::FakeDevice> start(audio::InputConfig config, std::size_t queue_capacity = kAudioQueueCapacity) {
    auto device = system->add_device({.name = "Mic", .config = config});
    system->set_default_input("Mic");
    queue = std::make_shared<AudioQueue>(io.get_executor(), queue_capacity);
    CaptureParams params{system, "Mic", queue, stop, paused, nullptr, config.sample_rate, config.channels, timings(), false, nullptr, nullptr};
    thread = std::thread(run_capture, params);
    EXPECT_TRUE(device->wait_until_playing());
    return device;
  }

  void stop_and_join() {
    stop->store(true);
    if (thread.joinable()) thread.join();
  }

  std::vector<PcmBytes> drain() {
    std::vector<PcmBytes> chunks;
    while (queue->channel().try_receive([&](boost::system::error_code ec, PcmBytes chunk) {
      if (!ec) chunks.push_back(std::move(chunk));
    })) {
    }
    return chunks;
  }

  static CallTimings timings() {
    CallTimings t = testing::fast_timings();
    t.final_flush_wait = std::chrono::milliseconds(100);
    return t;
  }

  void TearDown() override { stop_and_join(); }

  LogCapture logs;
  boost::asio::io_context io;
  std::shared_ptr<FakeAudioSystem> system = std::make_shared<FakeAudioSystem>();
  std::shared_ptr<AudioQueue> queue;
  SharedFlag stop = std::make_shared<std::atomic<bool>>(false);
  SharedFlag paused = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;
};

// Float stereo at 48 kHz: 8000-byte chunks, and on stop the rest as one shorter chunk.
TEST_F(CaptureTest, ChunksFloatStereoAndFlushesTheRestOnStop) {
  auto mic = start({48000, 2, SampleFormat::Float32});
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(mic->deliver(std::vector<float>(4810, 0.5f)));  // 48100 samples
  auto chunks = drain();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 8000u);
  EXPECT_EQ(samples_of(chunks[0])[0], 16383);
  stop_and_join();
  auto rest = drain();
  ASSERT_EQ(rest.size(), 1u) << "the final flush";
  EXPECT_EQ(rest[0].size(), 32u) << "100 samples = 50 frames = 16 samples at 16 kHz";
  EXPECT_FALSE(mic->playing()) << "the device is closed";
  EXPECT_TRUE(logs.contains("Audio capture started"));
  EXPECT_TRUE(logs.contains("Audio capture stopped"));
}

// 16-bit input is scaled by 1/32767, so -32768 quantises to -32767.
TEST_F(CaptureTest, ConvertsSixteenBitInput) {
  auto mic = start({16000, 1, SampleFormat::Int16});
  std::vector<std::int16_t> buffer(4000, 0);
  buffer[0] = -32768;
  buffer[1] = 32767;
  buffer[2] = 16384;
  ASSERT_TRUE(mic->deliver(buffer));
  auto chunks = drain();
  ASSERT_EQ(chunks.size(), 1u);
  const auto s = samples_of(chunks[0]);
  EXPECT_EQ(s[0], -32767);
  EXPECT_EQ(s[1], 32767);
  EXPECT_EQ(s[2], 16384);
}

// Audio heard while paused never reaches the queue, not even after resuming.
TEST_F(CaptureTest, DropsAudioWhilePaused) {
  auto mic = start({16000, 1, SampleFormat::Float32});
  mic->deliver(std::vector<float>(2000, 0.25f));  // half a chunk before the pause
  paused->store(true);
  mic->deliver(std::vector<float>(8000, 1.0f));
  EXPECT_TRUE(drain().empty());
  paused->store(false);
  mic->deliver(std::vector<float>(2000, 0.5f));
  auto chunks = drain();
  ASSERT_EQ(chunks.size(), 1u);
  const auto s = samples_of(chunks[0]);
  EXPECT_EQ(s.front(), 8191) << "starts with the audio from before the pause";
  EXPECT_EQ(s.back(), 16383);
  for (auto v : s) ASSERT_NE(v, 32767) << "no paused audio";
}

// A full queue drops (and counts) chunks instead of blocking the real-time callback;
// what is queued keeps its order.
TEST_F(CaptureTest, FullQueueDropsWithoutBlocking) {
  auto mic = start({16000, 1, SampleFormat::Float32});
  for (int k = 0; k < 105; ++k) {
    // Returns at once even when the queue is full: the callback never waits.
    ASSERT_TRUE(mic->deliver(std::vector<float>(4000, static_cast<float>(k) / 200.0f)));
  }
  EXPECT_EQ(queue->dropped(), 5u);
  auto chunks = drain();
  ASSERT_EQ(chunks.size(), kAudioQueueCapacity);
  for (int k = 0; k < 100; ++k) {
    ASSERT_EQ(samples_of(chunks[k])[0], static_cast<std::int16_t>(static_cast<float>(k) / 200.0f * 32767.0f));
  }
  stop_and_join();
  EXPECT_TRUE(logs.contains("Audio queue full: dropped"));
}

// With the queue full and nobody draining it, the final flush gives up and capture ends.
TEST_F(CaptureTest, FinalFlushDoesNotWaitForever) {
  auto mic = start({16000, 1, SampleFormat::Float32}, /*queue_capacity=*/1);
  mic->deliver(std::vector<float>(4000 + 10, 0.1f));  // one chunk fills the queue, 10 samples wait
  stop_and_join();  // would hang if the flush waited for room
  EXPECT_FALSE(mic->playing());
  EXPECT_EQ(drain().size(), 1u);
}

// A closed queue (the stream is gone) drops chunks silently.
TEST_F(CaptureTest, ClosedQueueDropsSilently) {
  auto mic = start({16000, 1, SampleFormat::Float32});
  queue->close();
  EXPECT_TRUE(mic->deliver(std::vector<float>(4000, 0.1f)));
  EXPECT_EQ(queue->dropped(), 0u);
}

// A device error is logged and capture goes on.
TEST_F(CaptureTest, StreamErrorIsLoggedAndCaptureContinues) {
  auto mic = start({16000, 1, SampleFormat::Float32});
  ASSERT_TRUE(mic->fail("device unplugged"));
  EXPECT_TRUE(logs.contains("Audio stream error: device unplugged"));
  EXPECT_TRUE(mic->deliver(std::vector<float>(4000, 0.1f)));
  EXPECT_EQ(drain().size(), 1u);
}

// Each early failure logs its text, records why the microphone could not be opened, sets
// the stop flag (which ends the call) and ends the thread without touching the queue.
TEST(CaptureFailures, LogAndEndTheCall) {
  struct Case {
    const char* name;
    std::optional<FakeDeviceSetup> device;  // the default input, if any
    const char* log;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"no device", std::nullopt, "Audio device not found", "no microphone found"},
      {"config unreadable", FakeDeviceSetup{.name = "Mic", .config_error = "device busy"},
       "Failed to get audio config: device busy", "device busy"},
      {"other sample format", FakeDeviceSetup{.name = "Mic", .config = {48000, 2, SampleFormat::Other}},
       "Unsupported sample format", "unsupported sample format"},
      {"build fails", FakeDeviceSetup{.name = "Mic", .build_fails = true}, "Failed to build audio stream", "("},
      {"start fails", FakeDeviceSetup{.name = "Mic", .play_error = "no permission"},
       "Failed to start audio stream: no permission", "(no permission)"},
  };
  for (const auto& c : cases) {
    LogCapture logs;
    boost::asio::io_context io;
    auto system = std::make_shared<FakeAudioSystem>();
    std::shared_ptr<audio::FakeDevice> device;
    if (c.device) {
      device = system->add_device(*c.device);
      system->set_default_input("Mic");
    }
    auto queue = std::make_shared<AudioQueue>(io.get_executor());
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto paused = std::make_shared<std::atomic<bool>>(false);
    auto failure = std::make_shared<Locked<std::optional<std::string>>>();
    // Returns by itself although nobody sets the stop flag.
    run_capture({system, "Missing", queue, stop, paused, failure, 48000, 2, testing::fast_timings(), false, nullptr, nullptr});
    EXPECT_TRUE(logs.contains(c.log)) << c.name;
    EXPECT_TRUE(stop->load()) << c.name;
    ASSERT_TRUE(failure->value.has_value()) << c.name;
    EXPECT_NE(failure->value->find(c.cause), std::string::npos) << c.name << ": " << *failure->value;
    EXPECT_FALSE(logs.contains("Audio capture started")) << c.name;
    if (device) {
      EXPECT_FALSE(device->playing()) << c.name;
    }
  }
}

// The named device is used when it exists; otherwise the default input.
TEST(CaptureDeviceChoice, NamedDeviceOrDefault) {
  auto system = std::make_shared<FakeAudioSystem>();
  auto usb = system->add_device({.name = "USB Mic"});
  auto builtin = system->add_device({.name = "Built-in"});
  system->set_default_input("Built-in");
  boost::asio::io_context io;
  for (const auto& [name, expected] : {std::pair{"USB Mic", usb}, std::pair{"Gone", builtin}, std::pair{"", builtin}}) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto queue = std::make_shared<AudioQueue>(io.get_executor());
    std::thread t(run_capture, CaptureParams{system, name, queue, stop, std::make_shared<std::atomic<bool>>(false),
                                             nullptr, 48000, 2, testing::fast_timings(), false, nullptr, nullptr});
    EXPECT_TRUE(expected->wait_until_playing()) << name;
    stop->store(true);
    t.join();
  }
  EXPECT_EQ(usb->streams_built(), 1);
  EXPECT_EQ(builtin->streams_built(), 2);
}

}  // namespace
}  // namespace zub::call
