#include "streaming_recognizer.hpp"

#include <pocketsphinx.h>

#include <algorithm>
#include <ctime>

namespace zub::recognizer {
namespace {

// Audio is decoded in fixed quarter-second blocks. Hypotheses are checked once per block:
// often enough for lively partials, and coarse enough that one block can never hold a
// whole utterance (closing one takes half a second of silence), so no start or end of
// speech is missed. Fixed blocks also make the results independent of how the pipe
// happened to split the audio.
constexpr std::size_t kBlockSamples = kSampleRate / 4;

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Silence, breath and noise markers are the decoder's bookkeeping, not words.
bool is_filler(const char* word) {
  return word == nullptr || word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// Alternative pronunciations come back as "read(2)"; the listener wants "read".
std::string base_word(const char* word) {
  std::string text(word);
  if (auto paren = text.find('('); paren != std::string::npos && paren > 0) text.erase(paren);
  return text;
}

}  // namespace

struct StreamingRecognizer::Decoder {
  cmd_ln_t* config = nullptr;
  ps_decoder_t* ps = nullptr;
  int frame_rate = 100;
  ~Decoder() {
    if (ps != nullptr) ps_free(ps);
    if (config != nullptr) cmd_ln_free_r(config);
  }
};

std::expected<std::unique_ptr<StreamingRecognizer>, std::string> StreamingRecognizer::create(
    const RecognizerOptions& options) {
  auto decoder = std::make_unique<Decoder>();
  decoder->config =
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", options.acoustic_model.c_str(), "-lm",
                  options.language_model.c_str(), "-dict", options.dictionary.c_str(), "-logfn",
                  options.decoder_log ? "/dev/stderr" : "/dev/null", nullptr);
  if (decoder->config == nullptr) return std::unexpected("the recogniser options are invalid");
  decoder->ps = ps_init(decoder->config);
  if (decoder->ps == nullptr) {
    return std::unexpected("could not load the speech model from " + options.acoustic_model +
                           " (is pocketsphinx-en-us installed?)");
  }
  decoder->frame_rate = cmd_ln_int32_r(decoder->config, "-frate");
  if (ps_start_utt(decoder->ps) < 0) return std::unexpected("the decoder could not start");
  return std::unique_ptr<StreamingRecognizer>(new StreamingRecognizer(std::move(decoder)));
}

StreamingRecognizer::StreamingRecognizer(std::unique_ptr<Decoder> decoder)
    : decoder_(std::move(decoder)) {}

StreamingRecognizer::~StreamingRecognizer() = default;

std::vector<Hypothesis> StreamingRecognizer::feed(std::span<const std::int16_t> samples) {
  std::vector<Hypothesis> out;
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  std::span<const std::int16_t> whole(pending_);
  while (whole.size() >= kBlockSamples) {
    auto results = feed_block(whole.first(kBlockSamples));
    out.insert(out.end(), results.begin(), results.end());
    whole = whole.subspan(kBlockSamples);
  }
  pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(whole.size()));
  return out;
}

std::vector<Hypothesis> StreamingRecognizer::end_of_audio() {
  std::vector<Hypothesis> out;
  if (!pending_.empty()) {
    out = feed_block(pending_);
    pending_.clear();
  }
  if (auto last = close_utterance()) out.push_back(std::move(*last));
  return out;
}

std::vector<Hypothesis> StreamingRecognizer::feed_block(std::span<const std::int16_t> block) {
  std::vector<Hypothesis> out;
  const double cpu_before = process_cpu_seconds();
  ps_process_raw(decoder_->ps, block.data(), block.size(), FALSE, FALSE);
  samples_fed_ += static_cast<std::int64_t>(block.size());
  const bool in_speech = ps_get_in_speech(decoder_->ps) != 0;

  if (in_speech && !in_utterance_) {
    in_utterance_ = true;
    last_partial_text_.clear();
  }
  if (in_utterance_ && in_speech) {
    Hypothesis partial = current_hypothesis(false);
    if (!partial.text.empty() && partial.text != last_partial_text_) {
      last_partial_text_ = partial.text;
      out.push_back(std::move(partial));
    }
  } else if (in_utterance_ && !in_speech) {
    if (auto final = close_utterance()) out.push_back(std::move(*final));
  }
  cpu_seconds_ += process_cpu_seconds() - cpu_before;
  return out;
}

std::optional<Hypothesis> StreamingRecognizer::close_utterance() {
  if (!in_utterance_) return std::nullopt;
  ps_end_utt(decoder_->ps);
  Hypothesis final = current_hypothesis(true);
  in_utterance_ = false;
  ++utterance_;
  ps_start_utt(decoder_->ps);
  return final;
}

Hypothesis StreamingRecognizer::current_hypothesis(bool is_final) {
  Hypothesis hypothesis;
  hypothesis.utterance = utterance_;
  hypothesis.is_final = is_final;
  hypothesis.start_seconds = audio_seconds();
  hypothesis.end_seconds = audio_seconds();

  // Word posteriors exist only for a closed utterance; asking for the utterance's
  // probability is what makes the decoder compute them.
  logmath_t* logmath = ps_get_logmath(decoder_->ps);
  if (is_final) ps_get_prob(decoder_->ps);
  int32 score = 0;
  const char* text = ps_get_hyp(decoder_->ps, &score);
  if (text == nullptr) return hypothesis;

  // Segment frames count from the start of the stream (silence the detector dropped
  // included), so they give times on the same clock as the audio the client sent.
  for (ps_seg_t* seg = ps_seg_iter(decoder_->ps); seg != nullptr; seg = ps_seg_next(seg)) {
    const char* word = ps_seg_word(seg);
    if (is_filler(word)) continue;
    int first_frame = 0;
    int last_frame = 0;
    ps_seg_frames(seg, &first_frame, &last_frame);
    RecognizedWord recognized;
    recognized.text = base_word(word);
    recognized.start_seconds = static_cast<double>(first_frame) / decoder_->frame_rate;
    recognized.end_seconds = static_cast<double>(last_frame + 1) / decoder_->frame_rate;
    if (is_final) {
      int32 acoustic = 0, language = 0, backoff = 0;
      const int32 posterior = ps_seg_prob(seg, &acoustic, &language, &backoff);
      recognized.confidence = std::clamp(logmath_exp(logmath, posterior), 0.0, 1.0);
    }
    hypothesis.words.push_back(std::move(recognized));
  }
  for (const RecognizedWord& word : hypothesis.words) {
    if (!hypothesis.text.empty()) hypothesis.text += ' ';
    hypothesis.text += word.text;
  }
  if (!hypothesis.words.empty()) {
    hypothesis.start_seconds = hypothesis.words.front().start_seconds;
    hypothesis.end_seconds = hypothesis.words.back().end_seconds;
  }
  return hypothesis;
}

}  // namespace zub::recognizer
