#pragma once
// The operations the Call engine needs from the operating system's audio input, and
// nothing more: the default host, its devices, a device's name and default input
// configuration, and an input stream with data and error callbacks.
//
//   auto host = system.default_host();
//   auto device = host->default_input_device();
//   auto config = device->default_input_config();          // rate, channels, format
//   auto stream = device->build_input_stream(*config, on_data, on_error);
//   stream.value()->play();                                   // destroying it stops capture
//
// A call can also hear what the desktop plays (the other party of a call held in another
// app): the host names the default output's monitor, and a sides stream captures the
// microphone with that output's echo cancelled beside the output itself:
//
//   auto monitor = host->default_output_monitor();            // null: the desktop offers none
//   auto sides = host->build_sides_stream(device, callbacks);  // the microphone alone so far
//   sides.value()->play();
//   sides.value()->follow(monitor);                           // and now the other side too
//
// The GStreamer backend lives in audio/gst/, an in-process fake in audio/fake/.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zub::audio {

// A value or the audio system's display text of what went wrong.
template <typename T>
class AudioResult {
 public:
  AudioResult(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design, like expected
  static AudioResult failure(std::string text) { return AudioResult(Failure{std::move(text)}); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<Failure>(state_).text; }

 private:
  struct Failure {
    std::string text;
  };
  explicit AudioResult(Failure failure) : state_(std::move(failure)) {}
  std::variant<T, Failure> state_;
};

enum class SampleFormat { Int16, Float32, Other };

struct InputConfig {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SampleFormat format = SampleFormat::Other;
};

// Interleaved samples of one captured buffer, in the stream's sample format.
using SampleBuffer = std::variant<std::span<const std::int16_t>, std::span<const float>>;
// Runs on the audio system's real-time thread: must not block.
using DataCallback = std::function<void(const SampleBuffer&)>;
using ErrorCallback = std::function<void(const std::string& text)>;

// A running or ready input stream. Destroying it stops capture; after the destructor
// returns, no callback runs any more.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual AudioResult<std::monostate> play() = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool has_input() const = 0;
  // What people read in the device list.
  virtual AudioResult<std::string> name() const = 0;
  // What identifies the device for a later start: unique on the host (two outputs can
  // share a display name). Audio systems without such a name use the display name.
  virtual AudioResult<std::string> id() const { return name(); }
  // The monitor of an output: what the desktop plays, not a microphone.
  virtual bool is_monitor() const { return false; }
  virtual AudioResult<InputConfig> default_input_config() const = 0;
  // Builds a stream for `config` that delivers samples in `config.format`.
  virtual AudioResult<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config,
                                                                       DataCallback on_data,
                                                                       ErrorCallback on_error) = 0;
};

using DevicePtr = std::shared_ptr<AudioDevice>;

// The sample rate of both sides of a sides stream; each side is mono.
inline constexpr std::uint32_t kSidesSampleRate = 16000;

// Both sides of a call as 16 kHz mono float samples. Each callback runs on a real-time thread
// of the audio system (the two sides on different ones) and must not block.
struct SidesCallbacks {
  std::function<void(std::span<const float>)> on_you;       // the microphone, the output's echo cancelled
  std::function<void(std::span<const float>)> on_prospect;  // what the followed output plays
  ErrorCallback on_error;                                   // the microphone failed
  ErrorCallback on_other_side_error;                        // the followed output failed or vanished
};

// Destroying it stops capture; after the destructor returns, no callback runs any more.
class SidesStream {
 public:
  virtual ~SidesStream() = default;
  // Starts the microphone; fails as InputStream::play does.
  virtual AudioResult<std::monostate> play() = 0;
  // Captures the other side from `monitor` from now on, instead of any earlier one; null
  // stops capturing it. A failure leaves the microphone running and no other side.
  virtual AudioResult<std::monostate> follow(const std::shared_ptr<AudioDevice>& monitor) = 0;
};

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  // Every device of the host, in the order the audio system lists them.
  virtual AudioResult<std::vector<DevicePtr>> devices() = 0;
  // The system's default input device, if there is one.
  virtual DevicePtr default_input_device() = 0;
  // The monitor of the system's default output, if the desktop offers one.
  virtual DevicePtr default_output_monitor() { return nullptr; }
  // A stream of both sides on `microphone`; audio systems without monitors cannot.
  virtual AudioResult<std::unique_ptr<SidesStream>> build_sides_stream(const DevicePtr& microphone,
                                                                      SidesCallbacks callbacks) {
    (void)microphone;
    (void)callbacks;
    return AudioResult<std::unique_ptr<SidesStream>>::failure("this audio system cannot capture the other side");
  }
};

// Hands out the default host. Implementations are safe to call from any thread.
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual std::shared_ptr<AudioHost> default_host() = 0;
};

}  // namespace zub::audio
