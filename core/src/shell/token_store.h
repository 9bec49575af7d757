#pragma once
// Where the sign-in token is kept: the system keyring when one is reachable, otherwise a
// file only the user can read. The token itself never reaches a log line.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zub::shell {

struct TokenResult {
  // interrupted: the keyring is there but did not answer this time (a prompt that timed out
  // or was dismissed); unlike unavailable, the next operation tries it again.
  enum class Status { ok, unavailable, interrupted, failed };
  Status status = Status::ok;
  std::optional<std::string> token;  // for reads
  std::string error;                 // what went wrong, for the log and the user

  static TokenResult found(std::optional<std::string> value) { return {Status::ok, std::move(value), {}}; }
  static TokenResult done() { return {Status::ok, std::nullopt, {}}; }
  static TokenResult unreachable(std::string why) { return {Status::unavailable, std::nullopt, std::move(why)}; }
  static TokenResult interrupted(std::string why) { return {Status::interrupted, std::nullopt, std::move(why)}; }
  static TokenResult failure(std::string why) { return {Status::failed, std::nullopt, std::move(why)}; }
};

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  virtual TokenResult get() = 0;
  virtual TokenResult set(const std::string& token) = 0;
  virtual TokenResult remove() = 0;
};

// A file with mode 0600 in a folder with mode 0700, replaced atomically on each write.
class FileTokenStore final : public TokenStore {
 public:
  explicit FileTokenStore(std::filesystem::path file) : file_(std::move(file)) {}
  TokenResult get() override;
  TokenResult set(const std::string& token) override;
  TokenResult remove() override;

 private:
  std::filesystem::path file_;
};

// Uses `keyring` until it reports itself unreachable, then `file` for the rest of the run
// (logged once). Reads look in the file too, so a token kept there earlier is not lost.
// A keyring that is only interrupted (a prompt timed out or dismissed) keeps a new sign-in
// in memory for this run and is asked again next time; the token never moves to the file for it.
class FallbackTokenStore final : public TokenStore {
 public:
  FallbackTokenStore(std::unique_ptr<TokenStore> keyring, std::unique_ptr<TokenStore> file)
      : keyring_(std::move(keyring)), file_(std::move(file)) {}
  TokenResult get() override;
  TokenResult set(const std::string& token) override;
  TokenResult remove() override;

 private:
  bool keyring_usable(const TokenResult& result);

  std::unique_ptr<TokenStore> keyring_;
  std::unique_ptr<TokenStore> file_;
  std::mutex mutex_;  // serialises whole operations so a set and a get never interleave
  bool keyring_unreachable_ = false;
  std::optional<std::string> in_memory_;  // a sign-in the keyring has not taken yet
};

// $XDG_DATA_HOME/zub, else ~/.local/share/zub.
std::filesystem::path user_data_dir(const char* (*getenv)(const char*));

}  // namespace zub::shell
