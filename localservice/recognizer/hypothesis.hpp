// What the recogniser reports about one utterance: the words heard so far or, once the
// speaker paused, the settled words with their times and confidences.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zub::recognizer {

struct RecognizedWord {
  std::string text;
  double start_seconds = 0;  // from the start of the audio stream
  double end_seconds = 0;
  std::optional<double> confidence;  // 0..1; only known once the utterance is final
};

struct Hypothesis {
  int utterance = 0;  // counts utterances from 0; partials and the final of one share it
  bool is_final = false;
  std::string text;
  double start_seconds = 0;
  double end_seconds = 0;
  std::vector<RecognizedWord> words;
};

}  // namespace zub::recognizer
