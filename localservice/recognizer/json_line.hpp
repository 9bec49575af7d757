// The helper's output: one JSON object per line on stdout, so the local service can read
// results as they come without a framing of its own.
//
//   {"type":"ready"}
//   {"type":"partial","utterance":0,"text":"hello","start":0.41,"end":0.9,"words":[...]}
//   {"type":"final","utterance":0,"text":"hello world","start":0.41,"end":1.52,"words":[
//     {"text":"hello","start":0.41,"end":0.83,"confidence":0.97}, ...]}
//   {"type":"end","audioSeconds":3.2,"cpuSeconds":0.6}
#pragma once

#include <string>
#include <string_view>

#include "hypothesis.hpp"

namespace zub::recognizer {

std::string json_escape(std::string_view text);
std::string hypothesis_json_line(const Hypothesis& hypothesis);
std::string ready_json_line();
std::string end_json_line(double audio_seconds, double cpu_seconds);
std::string error_json_line(std::string_view message);

}  // namespace zub::recognizer
