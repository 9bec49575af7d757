#pragma once
// A transcript event as the speech service frames it, around a JSON payload the test writes.

#include <string>
#include <vector>

#include "call/event_stream.h"

namespace zub::call::testing {

inline Bytes transcript_message(const std::string& json) {
  const std::vector<StringHeader> headers{
      {":message-type", "event"}, {":event-type", "TranscriptEvent"}, {":content-type", "application/json"}};
  return *encode_event_stream_message(headers, Bytes(json.begin(), json.end()));
}

}  // namespace zub::call::testing
