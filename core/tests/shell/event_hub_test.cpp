#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "shell/shell_runtime.h"

namespace zub::shell {
namespace {

// Events from many threads all reach the attached window, each with its JSON payload;
// events before a window attaches or after it goes are dropped, not queued forever.
TEST(EventHub, DeliversFromAnyThreadWhileAWindowIsAttached) {
  EventHub hub;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> delivered;
  hub.emit("call-event", {{"type", "early"}});

  hub.attach([&](std::string event, std::string payload) {
    std::lock_guard lock(mutex);
    delivered.emplace_back(std::move(event), std::move(payload));
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&hub, t] {
      for (int i = 0; i < 100; ++i) hub.emit("call-event", {{"thread", t}, {"i", i}});
    });
  }
  for (auto& thread : threads) thread.join();
  hub.detach();
  hub.emit("call-event", {{"type", "late"}});

  ASSERT_EQ(delivered.size(), 400u);
  for (const auto& [event, payload] : delivered) {
    EXPECT_EQ(event, "call-event");
    auto parsed = nlohmann::json::parse(payload);
    EXPECT_TRUE(parsed.contains("thread") && parsed.contains("i")) << payload;
  }
}

// Text that is not valid UTF-8 cannot stop an event: it is replaced, not thrown.
TEST(EventHub, ReplacesInvalidUtf8InPayloads) {
  EventHub hub;
  std::string payload;
  hub.attach([&](std::string, std::string text) { payload = std::move(text); });
  hub.emit("call-event", {{"text", std::string("caf\xC3", 4)}});
  EXPECT_NO_THROW(nlohmann::json::parse(payload));
}

}  // namespace
}  // namespace zub::shell
