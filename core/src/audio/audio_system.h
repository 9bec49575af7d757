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

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  // Every device of the host, in the order the audio system lists them.
  virtual AudioResult<std::vector<DevicePtr>> devices() = 0;
  // The system's default input device, if there is one.
  virtual DevicePtr default_input_device() = 0;
};

// Hands out the default host. Implementations are safe to call from any thread.
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual std::shared_ptr<AudioHost> default_host() = 0;
};

}  // namespace zub::audio
