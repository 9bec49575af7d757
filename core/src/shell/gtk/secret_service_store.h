#pragma once
// The sign-in token in the Secret Service (GNOME Keyring, KWallet) through libsecret.
// Only a missing session bus or a bus with no Secret Service on it counts as "unavailable"
// (the caller then falls back to its private file); any other failure — a locked keyring, a
// dismissed or cancelled prompt, a time-out — is "interrupted", so the token is never moved out
// of the keyring's reach because of one unanswered prompt.

#include <chrono>

#include "shell/token_store.h"

// GLib's error type, declared as GLib does so that users of this header need no GLib headers.
typedef struct _GError GError;  // NOLINT(modernize-use-using): must match GLib's own declaration

namespace zub::shell::gtk {

// Which step of an operation failed: reaching the session bus, or talking to the service on it.
enum class KeyringStep { reach_bus, use_service };

// Whether a failure means there is no keyring here at all (unavailable) or that it did not
// answer this time (interrupted). Never ok: call it with an error.
TokenResult::Status classify_keyring_error(KeyringStep step, const GError& error);

struct SecretServiceTimeouts {
  // Reaching the bus and opening a session with the service never shows a prompt, so a service
  // that takes longer than this is treated as not answering.
  std::chrono::milliseconds connect = std::chrono::seconds(10);
  // The read, write or removal itself may show an unlock prompt; the user gets this long to
  // answer it before the operation is given up (as interrupted, never as unavailable).
  std::chrono::milliseconds prompt = std::chrono::minutes(5);
};

class SecretServiceTokenStore final : public TokenStore {
 public:
  explicit SecretServiceTokenStore(SecretServiceTimeouts timeouts = {}) : timeouts_(timeouts) {}
  TokenResult get() override;
  TokenResult set(const std::string& token) override;
  TokenResult remove() override;

 private:
  // Reaches the bus and the service within the connect time-out; an error result, or nullopt.
  std::optional<TokenResult> connect();

  SecretServiceTimeouts timeouts_;
};

}  // namespace zub::shell::gtk
