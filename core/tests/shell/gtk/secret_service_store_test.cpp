#include "shell/gtk/secret_service_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zub::shell::gtk {
namespace {

// With no Secret Service on the bus, every operation says "unavailable" so the caller can
// fall back, and none of them hangs.
TEST(SecretServiceTokenStore, ReportsAnUnreachableServiceAsUnavailable) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zub-test-bus", 1);
  SecretServiceTokenStore store(std::chrono::seconds(5));
  EXPECT_EQ(store.get().status, TokenResult::Status::unavailable);
  EXPECT_EQ(store.set("token").status, TokenResult::Status::unavailable);
  EXPECT_EQ(store.remove().status, TokenResult::Status::unavailable);
}

}  // namespace
}  // namespace zub::shell::gtk
