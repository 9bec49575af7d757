// zub-recognizer: streams speech recognition over stdin/stdout for the local speech service.
//
// Reads 16 kHz, 16-bit little-endian mono PCM on stdin for as long as it stays open and
// writes JSON lines on stdout (see json_line.hpp). End of input closes the open utterance,
// prints an "end" line with the audio and CPU seconds spent, and exits 0.
//
// Options: --hmm DIR, --lm FILE, --dict FILE (Debian's en-US model by default),
//          --decoder-log (pocketsphinx's log on stderr).
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json_line.hpp"
#include "streaming_recognizer.hpp"

namespace {

using zub::recognizer::RecognizerOptions;

void write_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Each line is flushed at once: the service reads results while audio still flows.
  std::fflush(stdout);
}

bool parse_options(int argc, char** argv, RecognizerOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--hmm" && has_value) {
      options.acoustic_model = argv[++i];
    } else if (arg == "--lm" && has_value) {
      options.language_model = argv[++i];
    } else if (arg == "--dict" && has_value) {
      options.dictionary = argv[++i];
    } else if (arg == "--decoder-log") {
      options.decoder_log = true;
    } else {
      std::fprintf(stderr,
                   "zub-recognizer: unknown option %s\n"
                   "usage: zub-recognizer [--hmm DIR] [--lm FILE] [--dict FILE] [--decoder-log]\n",
                   argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RecognizerOptions options;
  if (!parse_options(argc, argv, options)) return 2;

  auto created = zub::recognizer::StreamingRecognizer::create(options);
  if (!created) {
    write_line(zub::recognizer::error_json_line(created.error()));
    std::fprintf(stderr, "zub-recognizer: %s\n", created.error().c_str());
    return 1;
  }
  auto& recognizer = *created;
  write_line(zub::recognizer::ready_json_line());

  // Reads may end in the middle of a sample; the odd byte waits for the next read.
  std::vector<char> bytes(16000);
  std::size_t carried = 0;
  std::vector<std::int16_t> samples;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, bytes.data() + carried, bytes.size() - carried);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::fprintf(stderr, "zub-recognizer: reading audio failed: %s\n", std::strerror(errno));
      break;
    }
    if (got == 0) break;
    const std::size_t available = carried + static_cast<std::size_t>(got);
    const std::size_t whole = available / 2;
    samples.resize(whole);
    std::memcpy(samples.data(), bytes.data(), whole * 2);
    carried = available - whole * 2;
    if (carried != 0) bytes[0] = bytes[whole * 2];
    for (const auto& hypothesis : recognizer->feed(samples)) {
      write_line(zub::recognizer::hypothesis_json_line(hypothesis));
    }
  }
  for (const auto& hypothesis : recognizer->end_of_audio()) {
    write_line(zub::recognizer::hypothesis_json_line(hypothesis));
  }
  write_line(
      zub::recognizer::end_json_line(recognizer->audio_seconds(), recognizer->cpu_seconds()));
  return 0;
}
