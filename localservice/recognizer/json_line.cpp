/*
 * Turns recogniser events into single JSON objects, each ending in a newline so that one line is
 * one record. Every text field goes through json_escape, and every number goes through number().
 */
#include "json_line.hpp"

#include <cstdio>

namespace zub::recognizer {
namespace {

// Prints fixed three-decimal text, so 0.41 becomes "0.410" and 3.2 becomes "3.200".
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

}  // namespace

std::string json_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  // Reading each byte as unsigned char makes bytes of 0x80 and above compare as large values
  // rather than negative ones. They are then copied unchanged, so UTF-8 text keeps its bytes.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string hypothesis_json_line(const Hypothesis& hypothesis) {
  std::string line = "{\"type\":\"";
  line += hypothesis.is_final ? "final" : "partial";
  line += "\",\"utterance\":" + std::to_string(hypothesis.utterance);
  line += ",\"text\":\"" + json_escape(hypothesis.text) + "\"";
  line += ",\"start\":" + number(hypothesis.start_seconds);
  line += ",\"end\":" + number(hypothesis.end_seconds);
  line += ",\"words\":[";
  for (std::size_t i = 0; i < hypothesis.words.size(); ++i) {
    const RecognizedWord& word = hypothesis.words[i];
    if (i > 0) line += ",";
    line += "{\"text\":\"" + json_escape(word.text) + "\"";
    line += ",\"start\":" + number(word.start_seconds);
    line += ",\"end\":" + number(word.end_seconds);
    // The key is left out when there is no confidence, so partial words have no "confidence"
    // field.
    if (word.confidence) line += ",\"confidence\":" + number(*word.confidence);
    line += "}";
  }
  // The trailing newline closes the record for the line reader.
  line += "]}\n";
  return line;
}

std::string ready_json_line() { return "{\"type\":\"ready\"}\n"; }

std::string end_json_line(double audio_seconds, double cpu_seconds) {
  return "{\"type\":\"end\",\"audioSeconds\":" + number(audio_seconds) +
         ",\"cpuSeconds\":" + number(cpu_seconds) + "}\n";
}

std::string error_json_line(std::string_view message) {
  return "{\"type\":\"error\",\"message\":\"" + json_escape(message) + "\"}\n";
}

}  // namespace zub::recognizer
