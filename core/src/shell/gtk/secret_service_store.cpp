#include "shell/gtk/secret_service_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zub::shell::gtk {
namespace {

const SecretSchema* token_schema() {
  static const SecretSchema schema = {
      "com.zub.app.SignInToken",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

constexpr const char* kAccount = "default";

// Cancels `cancellable` when the operation outlives `timeout`.
class Watchdog {
 public:
  Watchdog(GCancellable* cancellable, std::chrono::milliseconds timeout)
      : thread_([this, cancellable, timeout] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, timeout, [this] { return done_; })) g_cancellable_cancel(cancellable);
        }) {}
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
  std::thread thread_;
};

template <typename Operation>
TokenResult with_timeout(std::chrono::milliseconds timeout, Operation operation) {
  GCancellable* cancellable = g_cancellable_new();
  GError* error = nullptr;
  TokenResult result;
  {
    Watchdog watchdog(cancellable, timeout);
    result = operation(cancellable, &error);
  }
  g_object_unref(cancellable);
  if (error != nullptr) {
    // A prompt nobody answered (our watchdog cancels it) or one the user dismissed is not a
    // missing keyring: the caller asks it again later instead of giving up on it.
    const bool interrupted = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
                             g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
                             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
                             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT);
    result = interrupted ? TokenResult::interrupted(error->message) : TokenResult::unreachable(error->message);
    g_error_free(error);
  }
  return result;
}

}  // namespace

TokenResult SecretServiceTokenStore::get() {
  return with_timeout(timeout_, [](GCancellable* cancellable, GError** error) {
    gchar* secret = secret_password_lookup_sync(token_schema(), cancellable, error, "account", kAccount, nullptr);
    if (secret == nullptr) return TokenResult::found(std::nullopt);
    std::string token(secret);
    secret_password_free(secret);
    return TokenResult::found(std::move(token));
  });
}

TokenResult SecretServiceTokenStore::set(const std::string& token) {
  return with_timeout(timeout_, [&token](GCancellable* cancellable, GError** error) {
    secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, "Zub sign-in", token.c_str(),
                               cancellable, error, "account", kAccount, nullptr);
    return TokenResult::done();
  });
}

TokenResult SecretServiceTokenStore::remove() {
  return with_timeout(timeout_, [](GCancellable* cancellable, GError** error) {
    secret_password_clear_sync(token_schema(), cancellable, error, "account", kAccount, nullptr);
    return TokenResult::done();
  });
}

}  // namespace zub::shell::gtk
