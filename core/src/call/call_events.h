#pragma once
// The JSON the engine hands to the UI: command results and call-event payloads, with
// their keys in the documented order. Non-finite numbers serialise as null.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "call/transcript.h"

namespace zub::call {

using nlohmann::ordered_json;

inline constexpr const char* kCallEventChannel = "call-event";

ordered_json simple_event(const char* type);  // {"type":"connecting"} and the other data-less variants
ordered_json error_event(const std::string& message);
ordered_json transcript_event(const TranscriptSegment& segment);
// Level meters in 0..1; `prospect` null while the other side is not captured.
ordered_json sides_event(double you, std::optional<double> prospect);
// state: "on", "switched", "lost", "off" or "unavailable"; `device` the output's display name.
ordered_json other_side_event(const char* state, const std::optional<std::string>& device);
ordered_json segment_json(const TranscriptSegment& segment);  // the event's `segment` object

ordered_json call_session_json(const std::string& id, const std::string& started_at, std::uint32_t sample_rate,
                               std::uint16_t channels);
ordered_json call_result_json(const std::string& session_id, double duration_secs, std::uint64_t segments);
// `id` identifies the device for start_call; `name` is what people read.
ordered_json audio_device_json(const std::string& id, const std::string& name, bool is_default);

}  // namespace zub::call
