#pragma once
// The sign-in token in the Secret Service (GNOME Keyring, KWallet) through libsecret.
// Any failure to reach it is reported as "unavailable", so the caller can fall back.

#include <chrono>

#include "shell/token_store.h"

namespace zub::shell::gtk {

class SecretServiceTokenStore final : public TokenStore {
 public:
  // A keyring that hangs (a prompt nobody answers) counts as unavailable after `timeout`.
  explicit SecretServiceTokenStore(std::chrono::milliseconds timeout = std::chrono::seconds(10))
      : timeout_(timeout) {}
  TokenResult get() override;
  TokenResult set(const std::string& token) override;
  TokenResult remove() override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace zub::shell::gtk
