/*
 * Lists and captures audio devices through RtAudio, where each device listing or default lookup
 * creates its own RtAudio instance that the devices it returns share. RtSystem hands out an
 * RtHost, the host's devices build RtInputStreams, and each stream opens on the shared instance
 * and forwards every buffer of interleaved samples to its data callback as floats or 16-bit
 * integers. RtAudio's errors pass through ErrorRouter: during an open or start on the calling
 * thread they become that call's failure text, otherwise they go to every registered stream's
 * error callback. A stream registers its error callback only after its open succeeds, and its
 * destructor unregisters it before anything else.
 */
#include "audio/rtaudio/rtaudio_system.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zub::audio {
namespace {

// RtAudio objects are not thread-safe and hold at most one stream, so every host (one
// per device listing or capture) owns its own instance; devices keep it alive.
using RtAudioPtr = std::shared_ptr<RtAudio>;

// PulseAudio is chosen when this RtAudio build includes it; otherwise UNSPECIFIED lets RtAudio
// pick its own default API.
RtAudio::Api preferred_api() {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  if (std::find(apis.begin(), apis.end(), RtAudio::LINUX_PULSE) != apis.end()) return RtAudio::LINUX_PULSE;
  return RtAudio::UNSPECIFIED;
}

// Float32 wins when a device reports both formats; a device with neither gets Other, which
// build_input_stream refuses.
SampleFormat preferred_format(RtAudioFormat native) {
  if (native & RTAUDIO_FLOAT32) return SampleFormat::Float32;
  if (native & RTAUDIO_SINT16) return SampleFormat::Int16;
  return SampleFormat::Other;
}

// RtAudio's error callback is a plain function without user data, so errors are routed
// here: to the text slot of an open/start call in progress on this thread, otherwise to
// every open stream's error callback (the engine runs one capture at a time).
class ErrorRouter {
 public:
  // The error type is ignored and every error becomes text. The thread-local slot is checked
  // before the lock, so while a Capture is alive on this thread, no stream callback hears the
  // error.
  static void on_error(RtAudioError::Type, const std::string& text) {
    if (capture_) {
      *capture_ = text;
      return;
    }
    std::lock_guard lock(mutex());
    // The callbacks run while the mutex is held, so none of them may call add or remove.
    for (auto& [stream, callback] : callbacks()) callback(text);
  }

  // Collects errors raised on this thread while an operation runs.
  class Capture {
   public:
    // Only one Capture per thread at a time: the destructor sets the slot to null rather than
    // restoring an earlier one.
    Capture() { capture_ = &text_; }
    ~Capture() { capture_ = nullptr; }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const { return text_; }

   private:
    std::string text_;
  };

  static void add(const void* stream, ErrorCallback callback) {
    std::lock_guard lock(mutex());
    callbacks()[stream] = std::move(callback);
  }
  static void remove(const void* stream) {
    std::lock_guard lock(mutex());
    callbacks().erase(stream);
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;  // guards callbacks(); taken alone
    return m;
  }
  static std::map<const void*, ErrorCallback>& callbacks() {
    static std::map<const void*, ErrorCallback> map;
    return map;
  }
  // Because the slot is thread-local, errors raised on any thread without a live Capture, such as
  // RtAudio's own threads, go to the registered stream callbacks.
  static inline thread_local std::string* capture_ = nullptr;
};

class RtInputStream final : public InputStream {
 public:
  RtInputStream(RtAudioPtr rt, SampleFormat format, std::uint16_t channels, DataCallback on_data)
      : rt_(std::move(rt)), format_(format), channels_(channels), on_data_(std::move(on_data)) {}

  // Unregistering first means this stream's own error callback is not called during its stop and
  // close.
  ~RtInputStream() override {
    ErrorRouter::remove(this);
    try {
      if (rt_->isStreamRunning()) rt_->stopStream();
      if (rt_->isStreamOpen()) rt_->closeStream();
    } catch (const std::exception&) {
      // Nothing useful is left to do with a stream that fails to close.
    }
  }

  // A failed start can arrive through the error callback instead of an exception, so the running
  // state is checked afterwards and any captured text becomes the failure.
  AudioResult<std::monostate> play() override {
    ErrorRouter::Capture errors;
    try {
      rt_->startStream();
    } catch (const std::exception& e) {
      return AudioResult<std::monostate>::failure(e.what());
    }
    if (!rt_->isStreamRunning()) {
      return AudioResult<std::monostate>::failure(errors.text().empty() ? "the stream did not start" : errors.text());
    }
    return std::monostate{};
  }

  // Returning 0 keeps RtAudio's stream running. The sample count covers interleaved channels: 320
  // frames of 2 channels give a span of 640 samples.
  static int on_buffer(void* /*output*/, void* input, unsigned int frames, double /*time*/,
                       RtAudioStreamStatus /*status*/, void* self_ptr) {
    auto* self = static_cast<RtInputStream*>(self_ptr);
    if (input == nullptr) return 0;
    const std::size_t count = static_cast<std::size_t>(frames) * self->channels_;
    if (self->format_ == SampleFormat::Float32) {
      // Any format other than Float32 is read as 16-bit integers; build_input_stream opens only
      // these two formats.
      self->on_data_(SampleBuffer(std::span<const float>(static_cast<const float*>(input), count)));
    } else {
      self->on_data_(SampleBuffer(std::span<const std::int16_t>(static_cast<const std::int16_t*>(input), count)));
    }
    return 0;
  }

  RtAudio& rt() { return *rt_; }

 private:
  RtAudioPtr rt_;
  SampleFormat format_;
  std::uint16_t channels_;
  DataCallback on_data_;
};

class RtDevice final : public AudioDevice {
 public:
  RtDevice(RtAudioPtr rt, unsigned int index, RtAudio::DeviceInfo info)
      : rt_(std::move(rt)), index_(index), info_(std::move(info)) {}

  bool has_input() const override { return info_.probed && info_.inputChannels > 0; }

  AudioResult<std::string> name() const override {
    if (!info_.probed) return AudioResult<std::string>::failure("The audio device could not be probed");
    return info_.name;
  }

  AudioResult<InputConfig> default_input_config() const override {
    if (!has_input()) return AudioResult<InputConfig>::failure("The audio device has no input");
    InputConfig config;
    config.sample_rate = info_.preferredSampleRate;
    // When no preferred rate is reported, the first listed rate is used.
    if (config.sample_rate == 0 && !info_.sampleRates.empty()) config.sample_rate = info_.sampleRates.front();
    if (config.sample_rate == 0) return AudioResult<InputConfig>::failure("The audio device reports no sample rate");
    config.channels = static_cast<std::uint16_t>(info_.inputChannels);
    config.format = preferred_format(info_.nativeFormats);
    return config;
  }

  AudioResult<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config, DataCallback on_data,
                                                               ErrorCallback on_error) override {
    using Result = AudioResult<std::unique_ptr<InputStream>>;
    if (config.format == SampleFormat::Other) return Result::failure("Unsupported sample format");
    auto stream = std::make_unique<RtInputStream>(rt_, config.format, config.channels, std::move(on_data));
    RtAudio::StreamParameters params;
    params.deviceId = index_;
    params.nChannels = config.channels;
    RtAudio::StreamOptions options;
    options.streamName = "Zub";
    // RtAudio's PulseAudio backend cannot run with "any" (0) buffer frames; 20 ms buffers
    // keep the chunk delay low without waking the callback too often.
    unsigned int buffer_frames = std::max(256u, config.sample_rate / 50);
    const RtAudioFormat format = config.format == SampleFormat::Float32 ? RTAUDIO_FLOAT32 : RTAUDIO_SINT16;
    ErrorRouter::Capture errors;
    try {
      // The stream's address is the user data that on_buffer receives. It stays valid because the
      // stream lives on the heap and outlives the open RtAudio stream, which its destructor
      // closes.
      rt_->openStream(nullptr, &params, format, config.sample_rate, &buffer_frames, &RtInputStream::on_buffer,
                      stream.get(), &options, &ErrorRouter::on_error);
    } catch (const std::exception& e) {
      return Result::failure(e.what());
    }
    if (!rt_->isStreamOpen()) return Result::failure(errors.text().empty() ? "the stream did not open" : errors.text());
    // The router's key is the stream's address, the same pointer the destructor passes to remove.
    ErrorRouter::add(stream.get(), std::move(on_error));
    return Result(std::unique_ptr<InputStream>(std::move(stream)));
  }

 private:
  RtAudioPtr rt_;
  unsigned int index_;
  RtAudio::DeviceInfo info_;
};

class RtHost final : public AudioHost {
 public:
  AudioResult<std::vector<DevicePtr>> devices() override {
    using Result = AudioResult<std::vector<DevicePtr>>;
    try {
      auto rt = make_rt();
      std::vector<DevicePtr> list;
      const unsigned int count = rt->getDeviceCount();
      // All devices of one listing share one RtAudio instance, which can hold only one open stream
      // at a time.
      for (unsigned int i = 0; i < count; ++i) list.push_back(std::make_shared<RtDevice>(rt, i, rt->getDeviceInfo(i)));
      return list;
    } catch (const std::exception& e) {
      return Result::failure(e.what());
    }
  }

  DevicePtr default_input_device() override {
    try {
      auto rt = make_rt();
      // With no devices, null is returned before RtAudio is asked for a default index.
      if (rt->getDeviceCount() == 0) return nullptr;
      const unsigned int index = rt->getDefaultInputDevice();
      RtAudio::DeviceInfo info = rt->getDeviceInfo(index);
      if (!info.probed || info.inputChannels == 0) return nullptr;
      return std::make_shared<RtDevice>(rt, index, std::move(info));
    } catch (const std::exception&) {
      return nullptr;
    }
  }

 private:
  // Without warnings RtAudio prints nothing itself; errors still arrive as exceptions or through
  // the error callback.
  static RtAudioPtr make_rt() {
    auto rt = std::make_shared<RtAudio>(preferred_api());
    rt->showWarnings(false);
    return rt;
  }
};

class RtSystem final : public AudioSystem {
 public:
  // A fresh host for each call; the host keeps no state between calls.
  std::shared_ptr<AudioHost> default_host() override { return std::make_shared<RtHost>(); }
};

}  // namespace

std::shared_ptr<AudioSystem> make_rtaudio_system() { return std::make_shared<RtSystem>(); }

}  // namespace zub::audio
