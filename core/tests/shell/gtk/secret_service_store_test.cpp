/*
 * Tests how Secret Service failures are sorted into the token store's statuses, and that a store
 * with no reachable session bus answers every call with unavailable. classify_keyring_error takes
 * the step at which a GError arose together with the error itself, so a single table of rows
 * drives it. The store test then points the bus address at a path that does not exist and checks
 * get, set and remove in turn.
 */
#include "shell/gtk/secret_service_store.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

namespace zub::shell::gtk {
namespace {

using Status = TokenResult::Status;

// One row holds where the failure happened, the GError domain and code, and the status they must
// map to.
struct ErrorCase {
  const char* name;
  KeyringStep step;
  GQuark domain;
  int code;
  Status expected;
};

// Only "there is no keyring here" may send the token to the private file; a keyring that is
// locked, whose prompt was dismissed or cancelled, or that did not answer in time is asked again.
TEST(ClassifyKeyringError, TellsAMissingKeyringFromOneThatDidNotAnswer) {
  // The step decides some rows: G_IO_ERROR_FAILED is unavailable while reaching the bus but
  // interrupted from the service, while G_IO_ERROR_CANCELLED is interrupted at either step.
  const ErrorCase cases[] = {
      {"no session bus", KeyringStep::reach_bus, G_IO_ERROR, G_IO_ERROR_NOT_FOUND, Status::unavailable},
      {"bus refuses connections", KeyringStep::reach_bus, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, Status::unavailable},
      {"cannot autolaunch a bus", KeyringStep::reach_bus, G_IO_ERROR, G_IO_ERROR_FAILED, Status::unavailable},
      {"bus too slow to reach", KeyringStep::reach_bus, G_IO_ERROR, G_IO_ERROR_CANCELLED, Status::interrupted},
      {"no Secret Service owner", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, Status::unavailable},
      {"name has no owner", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER, Status::unavailable},
      {"activation finds no service", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND, Status::unavailable},
      {"activated service exits", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_CHILD_EXITED, Status::unavailable},
      {"keyring locked (unlock prompt dismissed)", KeyringStep::use_service, SECRET_ERROR, SECRET_ERROR_IS_LOCKED, Status::interrupted},
      {"prompt cancelled by the watchdog", KeyringStep::use_service, G_IO_ERROR, G_IO_ERROR_CANCELLED, Status::interrupted},
      {"timed out", KeyringStep::use_service, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, Status::interrupted},
      {"no reply", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY, Status::interrupted},
      {"D-Bus time-out", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT, Status::interrupted},
      {"access denied", KeyringStep::use_service, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, Status::interrupted},
      {"protocol error", KeyringStep::use_service, SECRET_ERROR, SECRET_ERROR_PROTOCOL, Status::interrupted},
      {"no such collection", KeyringStep::use_service, SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT, Status::interrupted},
      {"generic failure from the service", KeyringStep::use_service, G_IO_ERROR, G_IO_ERROR_FAILED, Status::interrupted},
  };
  for (const auto& c : cases) {
    // The case name doubles as the error message, and a fresh error is built and freed for each
    // row.
    GError* error = g_error_new_literal(c.domain, c.code, c.name);
    EXPECT_EQ(classify_keyring_error(c.step, *error), c.expected) << c.name;
    g_error_free(error);
  }
}

// With no session bus, every operation says "unavailable" so the caller can fall back, and
// none of them hangs.
TEST(SecretServiceTokenStore, ReportsAnUnreachableServiceAsUnavailable) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zub-test-bus", 1);
  // Each call should fail at the bus step, which the table maps to unavailable; a cancelled bus
  // attempt would give interrupted instead, so this also shows the attempt fails outright rather
  // than running out its time.
  SecretServiceTokenStore store({std::chrono::seconds(5), std::chrono::seconds(5)});
  EXPECT_EQ(store.get().status, Status::unavailable);
  // The token text does not matter here, since no keyring is reached to store it.
  EXPECT_EQ(store.set("token").status, Status::unavailable);
  EXPECT_EQ(store.remove().status, Status::unavailable);
}

}  // namespace
}  // namespace zub::shell::gtk
