#pragma once
// An in-process audio system for tests: devices are plain values, and a test feeds
// captured buffers into the running stream itself, as the real-time thread would.
//
//   auto system = std::make_shared<FakeAudioSystem>();
//   auto mic = system->add_device({.name = "USB Mic", .config = {48000, 2, SampleFormat::Float32}});
//   system->set_default_input("USB Mic");
//   ... start a call ...
//   mic->wait_until_playing();
//   mic->deliver(std::vector<float>(24000, 0.25f));
//
// Both sides: a monitor device becomes the default output's monitor, and in a sides stream
// each device delivers its side's 16 kHz mono samples as they are.
//
//   auto speaker = system->add_device({.name = "Speakers monitor", .is_monitor = true});
//   system->set_default_output_monitor("Speakers monitor");
//   speaker->deliver(std::vector<float>(1600, 0.1f));   // the other side
//   speaker->fail("gone");                              // the output vanished

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_system.h"

namespace zub::audio {

struct FakeDeviceSetup {
  std::string name;
  bool name_fails = false;  // name() and id() answer with an error
  std::optional<std::string> id = std::nullopt;  // the unique id; the name when absent
  bool is_monitor = false;
  bool has_input = true;
  InputConfig config{48000, 2, SampleFormat::Float32};
  std::optional<std::string> config_error = std::nullopt;  // default_input_config() fails with this text
  bool build_fails = false;
  std::optional<std::string> play_error = std::nullopt;
};

class FakeDevice final : public AudioDevice, public std::enable_shared_from_this<FakeDevice> {
 public:
  explicit FakeDevice(FakeDeviceSetup setup) : setup_(std::move(setup)) {}

  bool has_input() const override { return setup_.has_input; }
  AudioResult<std::string> name() const override;
  AudioResult<std::string> id() const override;
  bool is_monitor() const override { return setup_.is_monitor; }
  AudioResult<InputConfig> default_input_config() const override;
  AudioResult<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config, DataCallback on_data,
                                                               ErrorCallback on_error) override;

  // Runs the data callback of the playing stream with one buffer; false when no stream plays.
  bool deliver(std::vector<float> samples);
  bool deliver(std::vector<std::int16_t> samples);
  // Runs the error callback as a failing device would.
  bool fail(const std::string& text);

  // Blocks until a stream of this device plays (true) or `timeout_ms` passes (false).
  bool wait_until_playing(int timeout_ms = 5000);
  // Blocks until no stream of this device exists any more.
  bool wait_until_closed(int timeout_ms = 5000);
  bool playing() const;
  int streams_built() const;

 private:
  friend class FakeInputStream;
  bool deliver_buffer(const SampleBuffer& buffer);
  void on_stream_gone();
  void on_stream_playing();

  FakeDeviceSetup setup_;
  mutable std::mutex mutex_;  // guards the stream state below; held while a callback runs
  std::condition_variable changed_;
  DataCallback on_data_;
  ErrorCallback on_error_;
  bool stream_exists_ = false;
  bool stream_playing_ = false;
  int streams_built_ = 0;
};

class FakeAudioHost final : public AudioHost {
 public:
  AudioResult<std::vector<DevicePtr>> devices() override;
  DevicePtr default_input_device() override;
  DevicePtr default_output_monitor() override;
  AudioResult<std::unique_ptr<SidesStream>> build_sides_stream(const DevicePtr& microphone,
                                                              SidesCallbacks callbacks) override;

  std::shared_ptr<FakeDevice> add_device(FakeDeviceSetup setup);
  void set_default_input(std::optional<std::string> name);
  void set_default_output_monitor(std::optional<std::string> name);
  // build_sides_stream fails with this text, as an audio system without an echo canceller would.
  void set_sides_error(std::optional<std::string> text);
  void set_list_error(std::optional<std::string> text);

 private:
  std::mutex mutex_;  // guards the fields below
  std::vector<std::shared_ptr<FakeDevice>> devices_;
  std::vector<std::string> names_;
  std::optional<std::string> default_name_;
  std::optional<std::string> monitor_name_;
  std::optional<std::string> sides_error_;
  std::optional<std::string> list_error_;
};

class FakeAudioSystem final : public AudioSystem {
 public:
  std::shared_ptr<AudioHost> default_host() override { return host_; }
  std::shared_ptr<FakeDevice> add_device(FakeDeviceSetup setup) { return host_->add_device(std::move(setup)); }
  void set_default_input(std::optional<std::string> name) { host_->set_default_input(std::move(name)); }
  void set_default_output_monitor(std::optional<std::string> name) {
    host_->set_default_output_monitor(std::move(name));
  }
  void set_sides_error(std::optional<std::string> text) { host_->set_sides_error(std::move(text)); }
  void set_list_error(std::optional<std::string> text) { host_->set_list_error(std::move(text)); }

 private:
  std::shared_ptr<FakeAudioHost> host_ = std::make_shared<FakeAudioHost>();
};

}  // namespace zub::audio
