/*
 * Implements the audio interfaces on GStreamer. GstHost lists Audio/Source devices through a
 * device monitor and wraps each as a GstSourceDevice holding the GstDevice and a description read
 * once by describe(). An input stream is a pipeline of source, audioconvert, audioresample and an
 * appsink named capture, whose caps force interleaved F32LE at the requested rate and channels.
 * GstInputStream forwards appsink samples to the data callback and, once play() confirms PLAYING,
 * bus errors to the error callback. GStreamer is initialised once, on first use.
 */
#include "audio/gst/gst_audio_system.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/gst/gst_error_text.h"
#include "audio/gst/gst_sides_stream.h"
#include "audio/source_choice.h"

namespace zub::audio {
namespace {

// Used when a device's caps give no usable rate or channel count.
constexpr std::uint32_t kFallbackRate = 48000;
constexpr std::uint16_t kFallbackChannels = 2;
// How long play() waits for the sound server to accept the capture stream.
constexpr GstClockTime kOpenTimeout = 5 * GST_SECOND;

// The first outcome is cached, so a failed start is never retried and every caller on any thread
// gets the same text. An empty init_error means success.
bool init_gstreamer(std::string& error) {
  static std::once_flag once;
  static std::string init_error;
  std::call_once(once, [] {
    GError* err = nullptr;
    if (!gst_init_check(nullptr, nullptr, &err)) {
      init_error = err ? err->message : "GStreamer could not start";
      if (err) g_error_free(err);
    }
  });
  error = init_error;
  return init_error.empty();
}

// Returns an empty string when the device's class has no such property, so only properties it
// declares are read.
std::string string_property(GstDevice* device, const char* property) {
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(device), property)) return {};
  gchar* value = nullptr;
  g_object_get(device, property, &value, nullptr);
  std::string text = value ? value : "";
  g_free(value);
  return text;
}

// What one source of the device monitor tells.
struct GstSource {
  SourceInfo info;
  std::string display_name;
  InputConfig config;
};

// The id is internal-name when the device has one, else the display name. is_default and
// is_monitor come from the device properties when they exist. The config starts at 48000 Hz stereo
// float and takes rate and channels only from the first caps structure, and only when they are
// plain integers: a rate given as a range keeps 48000. Channel counts are accepted from 1 to 8.
GstSource describe(GstDevice* device) {
  GstSource source;
  gchar* display = gst_device_get_display_name(device);
  source.display_name = display ? display : "";
  g_free(display);
  source.info.id = string_property(device, "internal-name");
  if (source.info.id.empty()) source.info.id = source.display_name;
  if (GstStructure* props = gst_device_get_properties(device)) {
    gboolean is_default = FALSE;
    if (gst_structure_get_boolean(props, "is-default", &is_default)) source.info.is_default = is_default;
    const gchar* device_class = gst_structure_get_string(props, "device.class");
    source.info.is_monitor = device_class != nullptr && g_str_equal(device_class, "monitor");
    gst_structure_free(props);
  }
  source.config = {kFallbackRate, kFallbackChannels, SampleFormat::Float32};
  if (GstCaps* caps = gst_device_get_caps(device)) {
    if (gst_caps_get_size(caps) > 0) {
      const GstStructure* s = gst_caps_get_structure(caps, 0);
      int rate = 0;
      int channels = 0;
      if (gst_structure_get_int(s, "rate", &rate) && rate > 0) source.config.sample_rate = static_cast<std::uint32_t>(rate);
      if (gst_structure_get_int(s, "channels", &channels) && channels > 0 && channels <= 8) {
        source.config.channels = static_cast<std::uint16_t>(channels);
      }
    }
    gst_caps_unref(caps);
  }
  return source;
}

class GstInputStream final : public InputStream {
 public:
  // The stream takes over the caller's reference to the pipeline and registers `this` as the
  // appsink's user data. The object must therefore stay at one address, which is why copying is
  // deleted.
  GstInputStream(GstElement* pipeline, std::uint16_t channels, DataCallback on_data, ErrorCallback on_error)
      : pipeline_(pipeline), channels_(channels), on_data_(std::move(on_data)), on_error_(std::move(on_error)) {
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "capture");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &GstInputStream::on_sample;
    // A null destroy notify means the appsink never frees this object.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_object_unref(sink);
  }

  ~GstInputStream() override {
    // Stopping joins the streaming thread: no callback runs once this returns.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    // The sync handler is cleared after the pipeline has stopped and before the last reference
    // goes, so no later bus message reaches a destroyed this.
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
  }

  GstInputStream(const GstInputStream&) = delete;
  GstInputStream& operator=(const GstInputStream&) = delete;

  // Waits until the sound server runs the stream, so a microphone that is busy, gone or
  // refuses the format fails here rather than leaving a silent call.
  AudioResult<std::monostate> play() override {
    using Result = AudioResult<std::monostate>;
    GstBus* bus = gst_element_get_bus(pipeline_);
    const GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    std::optional<std::string> failure;
    if (change == GST_STATE_CHANGE_FAILURE) failure = "the microphone could not be opened";
    // Each pop waits only for the time left before the deadline. If set_state already failed, the
    // pop does not wait: a queued error, if any, replaces the generic text, and the loop ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kOpenTimeout);
    bool playing = false;
    while (!playing) {
      const auto left = deadline - std::chrono::steady_clock::now();
      const GstClockTime wait = failure ? 0 : (left.count() > 0 ? static_cast<GstClockTime>(left.count()) : 0);
      GstMessage* message = gst_bus_timed_pop_filtered(
          bus, wait, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_STATE_CHANGED));
      // A null message means the wait ran out.
      if (!message) break;
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        failure = error_text(message);
      } else if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) {
        GstState now = GST_STATE_NULL;
        gst_message_parse_state_changed(message, nullptr, &now, nullptr);
        playing = now == GST_STATE_PLAYING && !failure;
      }
      gst_message_unref(message);
      if (failure) break;
    }
    if (!playing && !failure) failure = "the microphone did not start within 5 s";
    if (failure) {
      gst_object_unref(bus);
      // Returning the pipeline to NULL releases the device before the failure is reported.
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      return Result::failure(*failure);
    }
    // From now on errors arrive on the streaming thread, as a disconnected device's would.
    gst_bus_set_sync_handler(bus, &GstInputStream::on_bus_message, this, nullptr);
    gst_object_unref(bus);
    return std::monostate{};
  }

 private:
  // Runs on the streaming thread. The mapped bytes are read as floats, as the F32LE caps
  // guarantee, and cut to whole frames: with 2 channels, 7 floats pass as 6. A sample that cannot
  // be pulled ends the stream with EOS, and an unmappable buffer is skipped.
  static GstFlowReturn on_sample(GstAppSink* sink, gpointer self_ptr) {
    auto* self = static_cast<GstInputStream*>(self_ptr);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      const std::size_t count = map.size / sizeof(float);
      const std::size_t whole = count - count % self->channels_;
      self->on_data_(SampleBuffer(std::span<const float>(reinterpret_cast<const float*>(map.data), whole)));
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  }

  // Errors reach the error callback on the thread that posts them. Every message is dropped, so
  // none pile up on the bus.
  static GstBusSyncReply on_bus_message(GstBus*, GstMessage* message, gpointer self_ptr) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      static_cast<GstInputStream*>(self_ptr)->on_error_(error_text(message));
    }
    return GST_BUS_DROP;
  }

  GstElement* pipeline_;
  std::uint16_t channels_;
  DataCallback on_data_;
  ErrorCallback on_error_;
};

class GstSourceDevice final : public AudioDevice, public GstElementSource {
 public:
  // Takes its own reference to the device, released in the destructor, so the caller keeps its
  // reference too.
  GstSourceDevice(GstDevice* device, GstSource source) : device_(device), source_(std::move(source)) {
    gst_object_ref(device_);
  }
  ~GstSourceDevice() override { gst_object_unref(device_); }
  GstSourceDevice(const GstSourceDevice&) = delete;
  GstSourceDevice& operator=(const GstSourceDevice&) = delete;

  bool has_input() const override { return true; }
  AudioResult<std::string> name() const override { return source_.display_name; }
  AudioResult<std::string> id() const override { return source_.info.id; }
  bool is_monitor() const override { return source_.info.is_monitor; }
  bool is_default() const { return source_.info.is_default; }
  const SourceInfo& info() const { return source_.info; }

  AudioResult<InputConfig> default_input_config() const override { return source_.config; }

  // Each call builds a new source element from the same device.
  GstElement* create_source() const override { return gst_device_create_element(device_, nullptr); }

  AudioResult<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config, DataCallback on_data,
                                                               ErrorCallback on_error) override {
    using Result = AudioResult<std::unique_ptr<InputStream>>;
    // Only Float32 is accepted, since the sink caps below are F32LE.
    if (config.format != SampleFormat::Float32) return Result::failure("Unsupported sample format");
    GstElement* source = gst_device_create_element(device_, nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", "capture");
    GstElement* pipeline = gst_pipeline_new("zub-capture");
    if (!source || !convert || !resample || !sink || !pipeline) {
      // New elements are floating; sinking and then unreffing frees them.
      for (GstElement* e : {source, convert, resample, sink, pipeline}) {
        if (e) gst_object_unref(gst_object_ref_sink(e));
      }
      return Result::failure("the GStreamer capture elements are missing; install gstreamer1.0-pulseaudio");
    }
    // client-name is set only on source elements that have that property.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "client-name")) {
      g_object_set(source, "client-name", "Zub", nullptr);
    }
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING,
                                        "interleaved", "rate", G_TYPE_INT, static_cast<int>(config.sample_rate),
                                        "channels", G_TYPE_INT, static_cast<int>(config.channels), nullptr);
    // With sync off, the appsink hands samples over as they arrive instead of waiting on the
    // pipeline clock.
    g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    // Once added, the pipeline owns the elements, so unreffing it on a link failure frees all of
    // them.
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
      gst_object_unref(pipeline);
      return Result::failure("the capture pipeline could not be linked");
    }
    return Result(std::unique_ptr<InputStream>(
        std::make_unique<GstInputStream>(pipeline, config.channels, std::move(on_data), std::move(on_error))));
  }

 private:
  GstDevice* device_;
  GstSource source_;
};

class GstHost final : public AudioHost {
 public:
  // Fails only when GStreamer cannot start; finding no device gives an empty list. Each call
  // builds new GstSourceDevice objects.
  AudioResult<std::vector<DevicePtr>> devices() override {
    using Result = AudioResult<std::vector<DevicePtr>>;
    std::string error;
    if (!init_gstreamer(error)) return Result::failure(error);
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    // Started, not merely probed: only a started PulseAudio provider asks the server which
    // source is its default.
    const bool started = gst_device_monitor_start(monitor);
    GList* found = gst_device_monitor_get_devices(monitor);
    if (started) gst_device_monitor_stop(monitor);
    std::vector<DevicePtr> list;
    // The monitor lists newest first; the sound server's own order reads better.
    for (GList* item = g_list_last(found); item != nullptr; item = item->prev) {
      auto* device = GST_DEVICE(item->data);
      list.push_back(std::make_shared<GstSourceDevice>(device, describe(device)));
    }
    // Each GstSourceDevice holds its own reference, so freeing the list here leaves the devices
    // alive.
    g_list_free_full(found, gst_object_unref);
    gst_object_unref(monitor);
    return list;
  }

  // Lists the devices again and lets choose_capture_source pick among their descriptions with no
  // preference given. The static_cast holds because devices() builds only GstSourceDevice objects.
  DevicePtr default_input_device() override {
    auto list = devices();
    if (!list) return nullptr;
    std::vector<SourceInfo> infos;
    for (const DevicePtr& device : *list) infos.push_back(static_cast<GstSourceDevice&>(*device).info());
    const SourceChoice choice = choose_capture_source(infos, std::nullopt);
    return choice.index ? (*list)[*choice.index] : nullptr;
  }

  // The default sink's monitor among the sources: the sink's internal name plus ".monitor".
  DevicePtr default_output_monitor() override {
    std::string error;
    if (!init_gstreamer(error)) return nullptr;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    const bool started = gst_device_monitor_start(monitor);
    GList* found = gst_device_monitor_get_devices(monitor);
    if (started) gst_device_monitor_stop(monitor);
    std::string sink_name;
    // If several sinks are marked default, the last one listed wins.
    for (GList* item = found; item != nullptr; item = item->next) {
      auto* device = GST_DEVICE(item->data);
      if (!gst_device_has_classes(device, "Audio/Sink")) continue;
      const GstSource sink = describe(device);
      if (sink.info.is_default) sink_name = sink.info.id;
    }
    DevicePtr chosen;
    // When no default sink was found, the loop does not run and the result is null.
    for (GList* item = found; item != nullptr && !sink_name.empty(); item = item->next) {
      auto* device = GST_DEVICE(item->data);
      if (!gst_device_has_classes(device, "Audio/Source")) continue;
      GstSource source = describe(device);
      // A sink whose id is X matches only a monitor source whose id is X.monitor.
      if (source.info.is_monitor && source.info.id == sink_name + ".monitor") {
        chosen = std::make_shared<GstSourceDevice>(device, std::move(source));
        break;
      }
    }
    g_list_free_full(found, gst_object_unref);
    gst_object_unref(monitor);
    return chosen;
  }

  // Devices from another audio system are refused: only GstSourceDevice implements
  // GstElementSource here.
  AudioResult<std::unique_ptr<SidesStream>> build_sides_stream(const DevicePtr& microphone,
                                                              SidesCallbacks callbacks) override {
    std::string error;
    if (!init_gstreamer(error)) return AudioResult<std::unique_ptr<SidesStream>>::failure(error);
    const auto* source = dynamic_cast<const GstElementSource*>(microphone.get());
    if (!source) return AudioResult<std::unique_ptr<SidesStream>>::failure("not a device of this audio system");
    return make_gst_sides_stream(*source, std::move(callbacks));
  }
};

class GstSystem final : public AudioSystem {
 public:
  // Each call makes a new host; a host keeps no state between calls.
  std::shared_ptr<AudioHost> default_host() override { return std::make_shared<GstHost>(); }
};

}  // namespace

std::shared_ptr<AudioSystem> make_gst_audio_system() { return std::make_shared<GstSystem>(); }

}  // namespace zub::audio
