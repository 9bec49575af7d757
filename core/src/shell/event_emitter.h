#pragma once
#include <nlohmann/json.hpp>

#include <string_view>

namespace zub::shell {

// Delivers a named event with a JSON payload to every listener in the UI.
// Safe to call from any thread; delivery happens later on the UI's thread.
// Payloads keep their keys in the order they were written: the UI's documented shapes fix it.
class EventEmitter {
 public:
  virtual ~EventEmitter() = default;
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace zub::shell
