// Continuous recognition over pocketsphinx: audio goes in as it arrives, hypotheses come
// out as the decoder's voice-activity detector opens and closes utterances.
//
//   auto recognizer = StreamingRecognizer::create(RecognizerOptions{});
//   if (!recognizer) { report(recognizer.error()); return; }
//   for (const Hypothesis& h : recognizer->feed(samples)) print(h);
//   for (const Hypothesis& h : recognizer->end_of_audio()) print(h);
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hypothesis.hpp"

namespace zub::recognizer {

struct RecognizerOptions {
  std::string acoustic_model = "/usr/share/pocketsphinx/model/en-us/en-us";
  std::string language_model = "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin";
  std::string dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
  bool decoder_log = false;  // pocketsphinx's own log on stderr
};

inline constexpr int kSampleRate = 16000;

class StreamingRecognizer {
 public:
  static std::expected<std::unique_ptr<StreamingRecognizer>, std::string> create(
      const RecognizerOptions& options);
  ~StreamingRecognizer();
  StreamingRecognizer(const StreamingRecognizer&) = delete;
  StreamingRecognizer& operator=(const StreamingRecognizer&) = delete;

  // Decodes 16 kHz mono samples; returns a partial whenever the words heard so far change
  // and a final when the speaker has paused long enough to close the utterance.
  std::vector<Hypothesis> feed(std::span<const std::int16_t> samples);
  // Decodes what is left and closes the open utterance.
  std::vector<Hypothesis> end_of_audio();

  double audio_seconds() const { return static_cast<double>(samples_fed_) / kSampleRate; }
  double cpu_seconds() const { return cpu_seconds_; }

 private:
  struct Decoder;
  explicit StreamingRecognizer(std::unique_ptr<Decoder> decoder);

  std::vector<Hypothesis> feed_block(std::span<const std::int16_t> block);
  std::optional<Hypothesis> close_utterance();
  Hypothesis current_hypothesis(bool is_final);

  std::unique_ptr<Decoder> decoder_;
  std::vector<std::int16_t> pending_;  // less than one block, waiting for more audio
  std::int64_t samples_fed_ = 0;
  double cpu_seconds_ = 0;
  bool in_utterance_ = false;
  int utterance_ = 0;
  std::string last_partial_text_;
};

}  // namespace zub::recognizer
