/*
 * An in-memory audio system for tests. FakeAudioHost keeps devices built from FakeDeviceSetup and
 * looks them up by their setup name. Each FakeDevice keeps the callbacks of its newest stream, so
 * a test thread can push buffers or errors through them. FakeInputStream sets the device's playing
 * and existing flags in play() and in its destructor, and wait_until_playing and wait_until_closed
 * block on the condition variable that those changes notify. A sides stream is two such input
 * streams at 16 kHz mono float; follow() builds the monitor's.
 */
#include "audio/fake/fake_audio_system.h"

#include <chrono>

namespace zub::audio {

class FakeInputStream final : public InputStream {
 public:
  // The shared_ptr keeps the device alive as long as any stream built on it, so the destructor can
  // always reach it.
  explicit FakeInputStream(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}
  // on_stream_gone clears the callbacks under the device mutex, and deliver holds that same mutex
  // while a callback runs. Once this returns, no callback runs.
  ~FakeInputStream() override { device_->on_stream_gone(); }

  // A configured play_error fails play() and leaves the device not playing.
  AudioResult<std::monostate> play() override {
    if (device_->setup_.play_error) return AudioResult<std::monostate>::failure(*device_->setup_.play_error);
    device_->on_stream_playing();
    return std::monostate{};
  }

 private:
  std::shared_ptr<FakeDevice> device_;
};

namespace {

// Samples of either format as floats, for the sides' callbacks.
std::span<const float> as_floats(const SampleBuffer& buffer, std::vector<float>& scratch) {
  // Float buffers pass through unchanged. int16 buffers are copied into scratch divided by 32767,
  // so 32767 becomes 1.0 and -32768 lands just below -1.0. The returned span points into scratch
  // and is valid until the next call.
  if (const auto* floats = std::get_if<std::span<const float>>(&buffer)) return *floats;
  const auto& ints = std::get<std::span<const std::int16_t>>(buffer);
  scratch.resize(ints.size());
  for (std::size_t i = 0; i < ints.size(); ++i) scratch[i] = static_cast<float>(ints[i]) / 32767.0f;
  return scratch;
}

// Two plain input streams: the microphone's and, once followed, the monitor's.
class FakeSidesStream final : public SidesStream {
 public:
  // The microphone stream is taken already built; it starts capturing only when play() is called.
  FakeSidesStream(std::unique_ptr<InputStream> microphone, SidesCallbacks callbacks)
      : microphone_(std::move(microphone)), callbacks_(std::move(callbacks)) {}
  // Both streams stop, monitor first, before callbacks_ is destroyed. The monitor's data lambda
  // reads callbacks_ through this.
  ~FakeSidesStream() override {
    monitor_.reset();
    microphone_.reset();
  }

  AudioResult<std::monostate> play() override { return microphone_->play(); }

  // The earlier monitor stream is dropped first: null then just stops the other side, and any
  // failure below leaves none. The data lambda captures this and its own scratch vector.
  AudioResult<std::monostate> follow(const DevicePtr& monitor) override {
    monitor_.reset();
    if (!monitor) return std::monostate{};
    auto on_data = [this, scratch = std::vector<float>()](const SampleBuffer& buffer) mutable {
      callbacks_.on_prospect(as_floats(buffer, scratch));
    };
    // The monitor is opened at 16 kHz mono float whatever its default config is, and its errors go
    // straight to on_other_side_error.
    auto stream = monitor->build_input_stream({kSidesSampleRate, 1, SampleFormat::Float32}, on_data,
                                              callbacks_.on_other_side_error);
    if (!stream) return AudioResult<std::monostate>::failure(stream.error());
    // A stream that fails to play is destroyed on return, which clears the device's callbacks.
    if (auto played = stream.value()->play(); !played) return played;
    monitor_ = std::move(stream.value());
    return std::monostate{};
  }

 private:
  std::unique_ptr<InputStream> microphone_;
  SidesCallbacks callbacks_;
  std::unique_ptr<InputStream> monitor_;
};

}  // namespace

// With name_fails set, this fails; otherwise it returns the setup id, or the name when no id is
// set.
AudioResult<std::string> FakeDevice::id() const {
  if (setup_.name_fails) return AudioResult<std::string>::failure("The device name cannot be read");
  return setup_.id.value_or(setup_.name);
}

AudioResult<std::string> FakeDevice::name() const {
  if (setup_.name_fails) return AudioResult<std::string>::failure("device name unavailable");
  return setup_.name;
}

AudioResult<InputConfig> FakeDevice::default_input_config() const {
  if (setup_.config_error) return AudioResult<InputConfig>::failure(*setup_.config_error);
  return setup_.config;
}

// The requested config is ignored: the device delivers whatever the test feeds. Each build
// replaces the stored callbacks, so only the newest stream's callbacks receive data.
AudioResult<std::unique_ptr<InputStream>> FakeDevice::build_input_stream(const InputConfig&, DataCallback on_data,
                                                                         ErrorCallback on_error) {
  using Result = AudioResult<std::unique_ptr<InputStream>>;
  if (setup_.build_fails) return Result::failure("build failed");
  {
    std::lock_guard lock(mutex_);
    on_data_ = std::move(on_data);
    on_error_ = std::move(on_error);
    stream_exists_ = true;
    ++streams_built_;
  }
  // The notification is sent after the lock is released.
  changed_.notify_all();
  // shared_from_this requires the device to be owned by a shared_ptr, as add_device ensures.
  return Result(std::unique_ptr<InputStream>(std::make_unique<FakeInputStream>(shared_from_this())));
}

// The callback runs with mutex_ held, so a concurrent stream destructor waits for it to return.
// The callback must not call this device's locking methods.
bool FakeDevice::deliver_buffer(const SampleBuffer& buffer) {
  std::lock_guard lock(mutex_);
  if (!stream_playing_) return false;
  on_data_(buffer);
  return true;
}

// The span views the parameter vector, which lives until deliver_buffer returns.
bool FakeDevice::deliver(std::vector<float> samples) {
  return deliver_buffer(SampleBuffer(std::span<const float>(samples)));
}

bool FakeDevice::deliver(std::vector<std::int16_t> samples) {
  return deliver_buffer(SampleBuffer(std::span<const std::int16_t>(samples)));
}

// Only an existing stream is required, not a playing one, so a built but unstarted stream can
// still receive an error.
bool FakeDevice::fail(const std::string& text) {
  std::lock_guard lock(mutex_);
  if (!stream_exists_) return false;
  on_error_(text);
  return true;
}

// Returns true at once if a stream already plays. The predicate guards against spurious wake-ups.
bool FakeDevice::wait_until_playing(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return stream_playing_; });
}

bool FakeDevice::wait_until_closed(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !stream_exists_; });
}

bool FakeDevice::playing() const {
  std::lock_guard lock(mutex_);
  return stream_playing_;
}

int FakeDevice::streams_built() const {
  std::lock_guard lock(mutex_);
  return streams_built_;
}

void FakeDevice::on_stream_playing() {
  {
    std::lock_guard lock(mutex_);
    stream_playing_ = true;
  }
  changed_.notify_all();
}

void FakeDevice::on_stream_gone() {
  {
    std::lock_guard lock(mutex_);
    stream_exists_ = false;
    stream_playing_ = false;
    on_data_ = nullptr;
    on_error_ = nullptr;
  }
  changed_.notify_all();
}

// Callers get their own copy of the shared pointers, taken under the lock.
AudioResult<std::vector<DevicePtr>> FakeAudioHost::devices() {
  std::lock_guard lock(mutex_);
  if (list_error_) return AudioResult<std::vector<DevicePtr>>::failure(*list_error_);
  return std::vector<DevicePtr>(devices_.begin(), devices_.end());
}

// names_ runs parallel to devices_, index for index. When names repeat, the first added device
// wins.
DevicePtr FakeAudioHost::default_input_device() {
  std::lock_guard lock(mutex_);
  if (!default_name_) return nullptr;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (names_[i] == *default_name_) return devices_[i];
  }
  return nullptr;
}

DevicePtr FakeAudioHost::default_output_monitor() {
  std::lock_guard lock(mutex_);
  if (!monitor_name_) return nullptr;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (names_[i] == *monitor_name_) return devices_[i];
  }
  return nullptr;
}

// The sides error is checked under the host lock, but the microphone stream is built outside it.
// The microphone lambda copies on_you, so it does not depend on the FakeSidesStream object.
AudioResult<std::unique_ptr<SidesStream>> FakeAudioHost::build_sides_stream(const DevicePtr& microphone,
                                                                            SidesCallbacks callbacks) {
  using Result = AudioResult<std::unique_ptr<SidesStream>>;
  {
    std::lock_guard lock(mutex_);
    if (sides_error_) return Result::failure(*sides_error_);
  }
  auto on_data = [on_you = callbacks.on_you, scratch = std::vector<float>()](const SampleBuffer& buffer) mutable {
    on_you(as_floats(buffer, scratch));
  };
  auto stream = microphone->build_input_stream({kSidesSampleRate, 1, SampleFormat::Float32}, on_data, callbacks.on_error);
  if (!stream) return Result::failure(stream.error());
  return Result(std::unique_ptr<SidesStream>(
      std::make_unique<FakeSidesStream>(std::move(stream.value()), std::move(callbacks))));
}

void FakeAudioHost::set_sides_error(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  sides_error_ = std::move(text);
}

void FakeAudioHost::set_default_output_monitor(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  monitor_name_ = std::move(name);
}

// The name is recorded once, when the device is added, for later default lookups.
std::shared_ptr<FakeDevice> FakeAudioHost::add_device(FakeDeviceSetup setup) {
  std::lock_guard lock(mutex_);
  names_.push_back(setup.name);
  devices_.push_back(std::make_shared<FakeDevice>(std::move(setup)));
  return devices_.back();
}

void FakeAudioHost::set_default_input(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  default_name_ = std::move(name);
}

void FakeAudioHost::set_list_error(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  list_error_ = std::move(text);
}

}  // namespace zub::audio
