/*
 * Keeps the sign-in token in the Secret Service through libsecret's blocking calls, each one under
 * a time limit. Every public operation first calls connect, which reaches the session bus and then
 * opens the shared service, both within the connect time-out. Only after that does the lookup,
 * store or clear run, within the prompt time-out. with_timeout gives each blocking call a fresh
 * GCancellable, which a Watchdog thread cancels once the limit passes, and turns any GError into a
 * status through classify_keyring_error.
 */
#include "shell/gtk/secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zub::shell::gtk {
namespace {

// One string attribute, "account". The entry with a null name ends the attribute list. Items are
// matched by their attributes alone.
const SecretSchema* token_schema() {
  static const SecretSchema schema = {
      "com.zub.app.SignInToken",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// All three operations match on this one value, so set overwrites, remove deletes and get reads
// the same single item.
constexpr const char* kAccount = "default";

// Cancels `cancellable` when the operation outlives `timeout`.
class Watchdog {
 public:
  // The thread waits until done_ is set or the time-out passes. The predicate form also covers a
  // destructor that sets done_ before the thread starts waiting, and it ignores spurious wake-ups.
  // Cancelling makes the blocking GIO or libsecret call return with G_IO_ERROR_CANCELLED.
  Watchdog(GCancellable* cancellable, std::chrono::milliseconds timeout)
      : thread_([this, cancellable, timeout] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, timeout, [this] { return done_; })) g_cancellable_cancel(cancellable);
        }) {}
  // Wakes the thread early and joins it, so the thread never uses the cancellable after the scope
  // that owns it has closed.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;  // guards done_
  std::condition_variable done_cv_;
  bool done_ = false;
  // Declared last, so the mutex, condition variable and flag are all constructed before the thread
  // started in the constructor's initializer uses them.
  std::thread thread_;
};

// Runs `operation` with a cancellable that the watchdog cancels after `timeout`; returns the
// operation's result, or its error classified for `step`.
template <typename Operation>
TokenResult with_timeout(KeyringStep step, std::chrono::milliseconds timeout, Operation operation) {
  GCancellable* cancellable = g_cancellable_new();
  GError* error = nullptr;
  TokenResult result;
  {
    // This scope closes, joining the watchdog thread, before the cancellable is unreferenced
    // below.
    Watchdog watchdog(cancellable, timeout);
    result = operation(cancellable, &error);
  }
  g_object_unref(cancellable);
  // A set error overrides whatever the operation returned. For example, a lookup cancelled after
  // the prompt time-out comes back as interrupted, with no token and the GError's message.
  if (error != nullptr) {
    result.status = classify_keyring_error(step, *error);
    result.token.reset();
    result.error = error->message;
    g_error_free(error);
  }
  return result;
}

}  // namespace

// Cancellation and time-out are checked first, so they are interrupted at either step. Any other
// error at reach_bus is unavailable. At use_service, only the listed D-Bus codes are unavailable.
// For example, G_DBUS_ERROR_SERVICE_UNKNOWN gives unavailable, while G_DBUS_ERROR_ACCESS_DENIED,
// which is not listed, gives interrupted.
TokenResult::Status classify_keyring_error(KeyringStep step, const GError& error) {
  // The service on the bus is missing: nobody owns its name and nothing can start it.
  static constexpr GDBusError kNoOwner[] = {
      G_DBUS_ERROR_SERVICE_UNKNOWN,        G_DBUS_ERROR_NAME_HAS_NO_OWNER,   G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND,
      G_DBUS_ERROR_SPAWN_SERVICE_INVALID,  G_DBUS_ERROR_SPAWN_EXEC_FAILED,   G_DBUS_ERROR_SPAWN_CHILD_EXITED,
      G_DBUS_ERROR_SPAWN_FILE_INVALID,     G_DBUS_ERROR_SPAWN_CONFIG_INVALID,
  };
  // Cancelled (our watchdog) or timed out: the keyring is there but did not answer in time.
  if (g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return TokenResult::Status::interrupted;
  }
  if (step == KeyringStep::reach_bus) return TokenResult::Status::unavailable;
  for (GDBusError code : kNoOwner) {
    if (g_error_matches(&error, G_DBUS_ERROR, code)) return TokenResult::Status::unavailable;
  }
  // Locked, a dismissed prompt, no reply, or anything unforeseen: ask again next time.
  return TokenResult::Status::interrupted;
}

std::optional<TokenResult> SecretServiceTokenStore::connect() {
  // Only whether the session bus can be reached matters here. The connection's reference is
  // dropped at once.
  auto bus = with_timeout(KeyringStep::reach_bus, timeouts_.connect, [](GCancellable* cancellable, GError** error) {
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, error)) g_object_unref(connection);
    return TokenResult::done();
  });
  if (bus.status != TokenResult::Status::ok) return bus;
  // Opening the session never prompts; the shared service it makes is reused by the operation.
  auto service = with_timeout(KeyringStep::use_service, timeouts_.connect, [](GCancellable* cancellable, GError** error) {
    if (SecretService* opened = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, error)) {
      g_object_unref(opened);
    }
    return TokenResult::done();
  });
  if (service.status != TokenResult::Status::ok) return service;
  return std::nullopt;
}

TokenResult SecretServiceTokenStore::get() {
  if (auto failed = connect()) return *failed;
  return with_timeout(KeyringStep::use_service, timeouts_.prompt, [](GCancellable* cancellable, GError** error) {
    gchar* secret = secret_password_lookup_sync(token_schema(), cancellable, error, "account", kAccount, nullptr);
    // A null result with no error means nothing is stored. If an error was set, with_timeout
    // replaces this result with the classified failure.
    if (secret == nullptr) return TokenResult::found(std::nullopt);
    std::string token(secret);
    secret_password_free(secret);
    return TokenResult::found(std::move(token));
  });
}

TokenResult SecretServiceTokenStore::set(const std::string& token) {
  if (auto failed = connect()) return *failed;
  return with_timeout(KeyringStep::use_service, timeouts_.prompt, [&token](GCancellable* cancellable, GError** error) {
    // Storing with attributes that already match an item updates that item rather than adding a
    // second one.
    secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, "Zub sign-in", token.c_str(),
                               cancellable, error, "account", kAccount, nullptr);
    return TokenResult::done();
  });
}

TokenResult SecretServiceTokenStore::remove() {
  if (auto failed = connect()) return *failed;
  return with_timeout(KeyringStep::use_service, timeouts_.prompt, [](GCancellable* cancellable, GError** error) {
    // Clearing when no item matches sets no error, so it reports done.
    secret_password_clear_sync(token_schema(), cancellable, error, "account", kAccount, nullptr);
    return TokenResult::done();
  });
}

}  // namespace zub::shell::gtk
