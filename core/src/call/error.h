/*
 * Error holds a kind plus free text, and the text is used only by Audio errors. The constructor is
 * private, so the four static factories are the only way to make one. display_text maps each kind
 * to the fixed message that a rejected command shows, and puts "Audio error: " in front of audio
 * text.
 */
#pragma once
// The Call engine's one error type. Its display text is exactly what a rejected command
// hands to the UI.

#include <string>
#include <utility>

namespace zub::call {

class Error {
 public:
  enum class Kind { Audio, RecordingNotStarted, RecordingInProgress, NoAudioDevices };

  static Error audio(std::string text) { return Error(Kind::Audio, std::move(text)); }
  static Error recording_not_started() { return Error(Kind::RecordingNotStarted, {}); }
  static Error recording_in_progress() { return Error(Kind::RecordingInProgress, {}); }
  static Error no_audio_devices() { return Error(Kind::NoAudioDevices, {}); }

  Kind kind() const { return kind_; }

  std::string display_text() const {
    switch (kind_) {
      case Kind::Audio:
        return "Audio error: " + text_;
      case Kind::RecordingNotStarted:
        return "Recording not started";
      case Kind::RecordingInProgress:
        return "Recording already in progress";
      case Kind::NoAudioDevices:
        return "No audio devices found";
    }
    // Reached only for a value outside the four kinds, which then shows its raw text.
    return text_;
  }

 private:
  Error(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

}  // namespace zub::call
