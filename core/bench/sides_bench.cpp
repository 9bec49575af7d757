// What hearing both sides of a call costs, on the PulseAudio rig (scripts/pulse-rig; run
// through `make bench`): a short click is played into the microphone sink again and again,
// and each graph's first loud sample is timed from the moment paplay starts. Three graphs:
//
//   mic only    the microphone as every call captured it before (pulsesrc ! convert ! resample)
//   both sides  the microphone through webrtcdsp beside the speakers' monitor and echo probe,
//               the two sides handed over separately and mixed by the call engine on the
//               microphone's clock (what calls use)
//   audiomixer  the same two branches mixed by GStreamer's audiomixer instead
//
// Prints the median delay of each and the process CPU each used, and the added figures of
// the last two against the first. paplay's own start-up is in every delay alike. Asserts
// nothing; figures from a shared, busy machine move by several milliseconds.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/gst/gst_audio_system.h"
#include "wav_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClicks = 7;

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// 60 ms of a loud 1 kHz tone, then 340 ms of silence, 16-bit mono at 16 kHz.
void write_click(const std::filesystem::path& path) {
  const std::uint32_t rate = 16000;
  zub::test::write_mono_wav(path, rate, rate * 400 / 1000, [&](std::uint32_t i) {
    return i < rate * 60 / 1000 ? 20000.0 / 32767.0 * std::sin(2.0 * M_PI * 1000.0 * i / rate) : 0.0;
  });
}

// Watches samples for the click: the first loud sample after each `arm()`.
struct ClickWatch {
  std::atomic<bool> armed{false};
  std::atomic<Clock::rep> heard_at{0};

  void arm() {
    heard_at.store(0);
    armed.store(true);
  }
  void on_samples(std::span<const float> samples) {
    if (!armed.load()) return;
    for (float sample : samples) {
      if (std::abs(sample) > 0.2f) {
        heard_at.store(Clock::now().time_since_epoch().count());
        armed.store(false);
        return;
      }
    }
  }
};

struct Figures {
  double median_ms = 0;
  double cpu_percent = 0;
};

// Plays the click kClicks times once `start` has the graph running; times each.
Figures measure(const char* name, const std::filesystem::path& click, ClickWatch& watch,
                const std::function<bool()>& start, const std::function<void()>& stop) {
  if (!start()) {
    std::printf("%-11s could not start\n", name);
    return {};
  }
  std::this_thread::sleep_for(2500ms);  // the null sink holds back the first buffers
  const double cpu_before = cpu_seconds();
  const auto wall_before = Clock::now();
  std::vector<double> delays;
  for (int i = 0; i < kClicks; ++i) {
    watch.arm();
    const auto played = Clock::now();
    if (std::system(("paplay --device=mic " + click.string()).c_str()) != 0) break;
    for (int wait = 0; wait < 100 && watch.heard_at.load() == 0; ++wait) std::this_thread::sleep_for(5ms);
    const auto heard = watch.heard_at.load();
    if (heard != 0) delays.push_back(std::chrono::duration<double, std::milli>(Clock::duration(heard) - played.time_since_epoch()).count());
    std::this_thread::sleep_for(200ms);
  }
  const double cpu = cpu_seconds() - cpu_before;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  stop();
  Figures figures;
  if (!delays.empty()) {
    std::sort(delays.begin(), delays.end());
    figures.median_ms = delays[delays.size() / 2];
  }
  figures.cpu_percent = 100.0 * cpu / wall;
  std::printf("%-11s click heard after %6.1f ms (median of %zu), CPU %5.2f %% of a core (paplay excluded)\n", name,
              figures.median_ms, delays.size(), figures.cpu_percent);
  return figures;
}

GstFlowReturn on_mixer_sample(GstAppSink* sink, gpointer watch) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_EOS;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    static_cast<ClickWatch*>(watch)->on_samples(
        std::span<const float>(reinterpret_cast<const float*>(map.data), map.size / sizeof(float)));
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace

int main() {
  if (std::getenv("PULSE_SERVER") == nullptr) {
    std::printf("sides_bench: needs the PulseAudio rig (PULSE_SERVER); run it through make bench\n");
    return 0;
  }
  gst_init(nullptr, nullptr);
  const auto click = std::filesystem::temp_directory_path() / ("zub-sides-bench-" + std::to_string(::getpid()) + ".wav");
  write_click(click);
  auto system = zub::audio::make_gst_audio_system();
  auto host = system->default_host();
  auto microphone = host->default_input_device();
  auto monitor = host->default_output_monitor();
  if (!microphone || !monitor) {
    std::printf("sides_bench: the rig offers no microphone or no output monitor\n");
    return 1;
  }

  ClickWatch watch;
  std::unique_ptr<zub::audio::InputStream> mic_stream;
  const Figures mic_only = measure(
      "mic only", click, watch,
      [&] {
        auto config = microphone->default_input_config();
        auto stream = microphone->build_input_stream(
            *config,
            [&](const zub::audio::SampleBuffer& buffer) { watch.on_samples(std::get<std::span<const float>>(buffer)); },
            [](const std::string&) {});
        if (!stream || !stream.value()->play()) return false;
        mic_stream = std::move(stream.value());
        return true;
      },
      [&] { mic_stream.reset(); });

  std::unique_ptr<zub::audio::SidesStream> sides;
  const Figures both = measure(
      "both sides", click, watch,
      [&] {
        zub::audio::SidesCallbacks callbacks;
        callbacks.on_you = [&](std::span<const float> samples) { watch.on_samples(samples); };
        callbacks.on_prospect = [](std::span<const float>) {};
        callbacks.on_error = [](const std::string&) {};
        callbacks.on_other_side_error = [](const std::string&) {};
        auto stream = host->build_sides_stream(microphone, std::move(callbacks));
        if (!stream || !stream.value()->play() || !stream.value()->follow(monitor)) return false;
        sides = std::move(stream.value());
        return true;
      },
      [&] { sides.reset(); });

  GstElement* pipeline = nullptr;
  const Figures mixer = measure(
      "audiomixer", click, watch,
      [&] {
        const std::string mono = "audio/x-raw,format=S16LE,rate=16000,channels=1";
        const std::string description =
            "pulsesrc device=mic.monitor ! audioconvert ! audioresample ! " + mono +
            " ! webrtcdsp probe=bench-probe echo-cancel=true noise-suppression=false gain-control=false"
            " ! audiomixer name=mix ! audioconvert ! audio/x-raw,format=F32LE ! appsink name=out sync=false "
            "pulsesrc device=speaker.monitor ! audioconvert ! audioresample ! " + mono +
            " ! webrtcechoprobe name=bench-probe ! mix.";
        GError* error = nullptr;
        pipeline = gst_parse_launch(description.c_str(), &error);
        if (!pipeline || error) {
          if (error) std::printf("audiomixer: %s\n", error->message);
          g_clear_error(&error);
          return false;
        }
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = on_mixer_sample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &watch, nullptr);
        gst_object_unref(sink);
        return gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
      },
      [&] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
      });

  std::filesystem::remove(click);
  std::printf("both sides added:  %+6.1f ms delay, %+5.2f %% of a core\n", both.median_ms - mic_only.median_ms,
              both.cpu_percent - mic_only.cpu_percent);
  std::printf("audiomixer added:  %+6.1f ms delay, %+5.2f %% of a core\n", mixer.median_ms - mic_only.median_ms,
              mixer.cpu_percent - mic_only.cpu_percent);
  std::printf("The call engine's mix adds no wait for the microphone (it is the clock); the other side\n"
              "is held 40-120 ms behind it. Chunks leave every 250 ms in every mode alike.\n");
  return 0;
}
