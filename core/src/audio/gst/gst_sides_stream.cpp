#include "audio/gst/gst_sides_stream.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "audio/gst/gst_error_text.h"

namespace zub::audio {
namespace {

constexpr const char* kMono16k = "audio/x-raw,format=S16LE,layout=interleaved,rate=16000,channels=1";
constexpr const char* kFloat16k = "audio/x-raw,format=F32LE,layout=interleaved,rate=16000,channels=1";
constexpr GstClockTime kSidesOpenTimeout = 5 * GST_SECOND;

// The canceller finds its probe by name in the whole process: one name per stream.
std::string next_probe_name() {
  static std::atomic<unsigned> counter{0};
  return "zub-sides-probe-" + std::to_string(counter++);
}

// Sets a pipeline playing and waits until it runs or fails (the sound server refused it).
std::optional<std::string> play_and_wait(GstElement* pipeline, const char* what) {
  GstBus* bus = gst_element_get_bus(pipeline);
  std::optional<std::string> failure;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    failure = std::string(what) + " could not be opened";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kSidesOpenTimeout);
  bool playing = false;
  while (!playing && !failure) {
    const auto left = deadline - std::chrono::steady_clock::now();
    const GstClockTime wait = left.count() > 0 ? static_cast<GstClockTime>(left.count()) : 0;
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, wait, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_STATE_CHANGED));
    if (!message) break;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      failure = error_text(message);
    } else if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline)) {
      GstState now = GST_STATE_NULL;
      gst_message_parse_state_changed(message, nullptr, &now, nullptr);
      playing = now == GST_STATE_PLAYING;
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  if (!playing && !failure) failure = std::string(what) + " did not start within 5 s";
  if (failure) gst_element_set_state(pipeline, GST_STATE_NULL);
  return failure;
}

// Ends a pipeline: joins its streaming threads, so none of its callbacks runs afterwards.
void dispose(GstElement*& pipeline) {
  if (!pipeline) return;
  gst_element_set_state(pipeline, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  pipeline = nullptr;
}

// `source ! <description>` in a new pipeline; null when an element is missing.
GstElement* pipeline_from(GstElement* source, const std::string& description, const char* name) {
  GError* error = nullptr;
  GstElement* rest = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  if (!rest || error) {
    g_clear_error(&error);
    if (rest) gst_object_unref(gst_object_ref_sink(rest));
    gst_object_unref(gst_object_ref_sink(source));
    return nullptr;
  }
  GstElement* pipeline = gst_pipeline_new(name);
  gst_bin_add_many(GST_BIN(pipeline), source, rest, nullptr);
  if (!gst_element_link(source, rest)) {
    gst_object_unref(pipeline);
    return nullptr;
  }
  return pipeline;
}

void name_client(GstElement* source) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "client-name")) {
    g_object_set(source, "client-name", "Zub", nullptr);
  }
}

// How much sound the sound server hands over at a time. Its default, 10 ms, wakes the server's
// client thread and each pipeline a hundred times a second per source (twice that with the
// other side followed) for audio that is sent in quarter-second chunks anyway: 40 ms wakes them
// a quarter as often and holds a sample back by at most 30 ms more. The ring buffer keeps its
// default length of 200 ms, so a busy moment still drops nothing.
constexpr gint64 kCapturePeriodMicroseconds = 40'000;

void set_capture_period(GstElement* source) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "latency-time")) {
    g_object_set(source, "latency-time", kCapturePeriodMicroseconds, nullptr);
  }
}

void prepare_source(GstElement* source) {
  name_client(source);
  set_capture_period(source);
}

class GstSidesStream final : public SidesStream {
 public:
  explicit GstSidesStream(SidesCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

  ~GstSidesStream() override {
    {
      std::lock_guard lock(monitor_mutex_);
      dispose(monitor_);
    }
    dispose(pipeline_);
    if (far_) gst_object_unref(far_);
  }

  GstSidesStream(const GstSidesStream&) = delete;
  GstSidesStream& operator=(const GstSidesStream&) = delete;

  std::optional<std::string> build(const GstElementSource& microphone) {
    GstElement* source = microphone.create_source();
    if (!source) return "the microphone could not be opened";
    prepare_source(source);
    const std::string probe = next_probe_name();
    // The other side's sink does not wait for a first buffer: there may be no output to
    // follow, and the pipeline's start must only wait for the microphone.
    // Echo cancellation only: noise suppression and automatic gain would change what the
    // recogniser hears and the levels the sides are told apart by.
    const std::string description =
        std::string("audioconvert ! audioresample ! ") + kMono16k + " ! webrtcdsp probe=" + probe +
        " echo-cancel=true noise-suppression=false gain-control=false ! audioconvert ! " + kFloat16k +
        " ! appsink name=you sync=false   appsrc name=far is-live=true format=time do-timestamp=true caps=" +
        kMono16k + " ! webrtcechoprobe name=" + probe + " ! audioconvert ! " + kFloat16k +
        " ! appsink name=prospect sync=false async=false";
    pipeline_ = pipeline_from(source, description, "zub-sides");
    if (!pipeline_) {
      return "the echo canceller is missing; install gstreamer1.0-plugins-bad (webrtcdsp) and gstreamer1.0-pulseaudio";
    }
    far_ = gst_bin_get_by_name(GST_BIN(pipeline_), "far");
    // A stalled microphone pipeline must not let the other side pile up without end.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(far_), "leaky-type")) {
      gst_util_set_object_arg(G_OBJECT(far_), "leaky-type", "downstream");
    }
    g_object_set(far_, "max-bytes", static_cast<guint64>(16000), nullptr);  // half a second
    attach(pipeline_, "you", &GstSidesStream::on_you_sample);
    attach(pipeline_, "prospect", &GstSidesStream::on_prospect_sample);
    return std::nullopt;
  }

  AudioResult<std::monostate> play() override {
    if (auto failure = play_and_wait(pipeline_, "the microphone")) return AudioResult<std::monostate>::failure(*failure);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &GstSidesStream::on_microphone_message, this, nullptr);
    gst_object_unref(bus);
    return std::monostate{};
  }

  AudioResult<std::monostate> follow(const DevicePtr& monitor) override {
    std::lock_guard lock(monitor_mutex_);
    dispose(monitor_);
    if (!monitor) return std::monostate{};
    const auto* source_of = dynamic_cast<const GstElementSource*>(monitor.get());
    GstElement* source = source_of ? source_of->create_source() : nullptr;
    if (!source) return AudioResult<std::monostate>::failure("the output's monitor could not be opened");
    prepare_source(source);
    GstElement* pipeline =
        pipeline_from(source, std::string("audioconvert ! audioresample ! ") + kMono16k + " ! appsink name=monitor sync=false",
                      "zub-other-side");
    if (!pipeline) return AudioResult<std::monostate>::failure("the output's monitor could not be linked");
    attach(pipeline, "monitor", &GstSidesStream::on_monitor_sample);
    if (auto failure = play_and_wait(pipeline, "the output's monitor")) {
      gst_object_unref(pipeline);
      return AudioResult<std::monostate>::failure(*failure);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &GstSidesStream::on_monitor_message, this, nullptr);
    gst_object_unref(bus);
    monitor_ = pipeline;
    return std::monostate{};
  }

 private:
  void attach(GstElement* pipeline, const char* name, GstFlowReturn (*callback)(GstAppSink*, gpointer)) {
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), name);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = callback;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_object_unref(sink);
  }

  template <typename Deliver>
  static GstFlowReturn with_floats(GstAppSink* sink, Deliver deliver) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      deliver(std::span<const float>(reinterpret_cast<const float*>(map.data), map.size / sizeof(float)));
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  }

  static GstFlowReturn on_you_sample(GstAppSink* sink, gpointer self) {
    return with_floats(sink, [self](std::span<const float> samples) {
      static_cast<GstSidesStream*>(self)->callbacks_.on_you(samples);
    });
  }

  static GstFlowReturn on_prospect_sample(GstAppSink* sink, gpointer self) {
    return with_floats(sink, [self](std::span<const float> samples) {
      static_cast<GstSidesStream*>(self)->callbacks_.on_prospect(samples);
    });
  }

  // The monitor's 16 kHz samples go to the probe beside the canceller, stamped on arrival
  // with the microphone pipeline's own time.
  static GstFlowReturn on_monitor_sample(GstAppSink* sink, gpointer self_ptr) {
    auto* self = static_cast<GstSidesStream*>(self_ptr);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    if (GstBuffer* buffer = gst_sample_get_buffer(sample)) {
      GstBuffer* copy = gst_buffer_copy(buffer);
      GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
      GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
      GST_BUFFER_DURATION(copy) = GST_CLOCK_TIME_NONE;
      gst_app_src_push_buffer(GST_APP_SRC(self->far_), copy);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  }

  static GstBusSyncReply on_microphone_message(GstBus*, GstMessage* message, gpointer self) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) static_cast<GstSidesStream*>(self)->callbacks_.on_error(error_text(message));
    return GST_BUS_DROP;
  }

  static GstBusSyncReply on_monitor_message(GstBus*, GstMessage* message, gpointer self) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      static_cast<GstSidesStream*>(self)->callbacks_.on_other_side_error(error_text(message));
    }
    return GST_BUS_DROP;
  }

  SidesCallbacks callbacks_;
  GstElement* pipeline_ = nullptr;  // the microphone, the canceller and the probe
  GstElement* far_ = nullptr;       // the appsrc before the probe
  std::mutex monitor_mutex_;        // guards monitor_; follow() and the destructor take it
  GstElement* monitor_ = nullptr;   // the followed output's pipeline
};

}  // namespace

AudioResult<std::unique_ptr<SidesStream>> make_gst_sides_stream(const GstElementSource& microphone,
                                                                SidesCallbacks callbacks) {
  auto stream = std::make_unique<GstSidesStream>(std::move(callbacks));
  if (auto failure = stream->build(microphone)) return AudioResult<std::unique_ptr<SidesStream>>::failure(*failure);
  return AudioResult<std::unique_ptr<SidesStream>>(std::unique_ptr<SidesStream>(std::move(stream)));
}

}  // namespace zub::audio
