// Any launch arguments (split at NUL bytes) as the deep-link service sees them: only zub://
// links may come out, and reading them as the UI does may not crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/deep_links.h"
#include "shell/event_emitter.h"

namespace {
struct NoEvents final : zub::shell::EventEmitter {
  void emit(std::string_view, const nlohmann::ordered_json&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1, "zub");
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  arguments.push_back(current);
  NoEvents events;
  zub::shell::DeepLinkService service("zub", events);
  service.set_launch_arguments(arguments);
  const auto links = service.current();
  if (links.is_array()) {
    for (const auto& link : links) {
      if (!link.is_string() || link.get<std::string>().rfind("zub:", 0) != 0) std::abort();
    }
  }
  service.receive(arguments);
  (void)links.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
