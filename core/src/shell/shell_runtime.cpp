/*
 * Routes events to whichever sink is attached, under one mutex; with none attached, the event is
 * logged at debug level and dropped.
 */
#include "shell/shell_runtime.h"

#include "shell/log.h"

namespace zub::shell {

void EventHub::attach(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void EventHub::detach() {
  std::lock_guard lock(mutex_);
  sink_ = nullptr;
}

void EventHub::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  // Serialised before the lock is taken, and invalid UTF-8 is replaced instead of throwing, so a
  // bad string cannot abort the emit.
  std::string text = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  if (!sink_) {
    logger("shell")->debug("Event {} dropped: no window is listening yet", event);
    return;
  }
  sink_(std::string(event), std::move(text));
}

}  // namespace zub::shell
