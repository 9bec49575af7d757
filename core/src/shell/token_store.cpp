/*
 * Keeps the sign-in token either in a private file or in a keyring that falls back to that file.
 * FileTokenStore reads the whole file, writes a temporary file and renames it into place, and
 * removes the file with unlink, treating a missing file as no token. FallbackTokenStore holds one
 * mutex across each operation. It asks the keyring first until a result comes back unavailable,
 * then uses the file for the rest of the run. A token that an interrupted keyring would not take
 * is kept in memory, and reads check that copy before either store.
 */
#include "shell/token_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "shell/log.h"

namespace zub::shell {
namespace fs = std::filesystem;

namespace {

std::string errno_text() { return std::strerror(errno); }

bool write_all(int fd, const std::string& data) {
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Only an absolute XDG_DATA_HOME is used. A relative or empty one falls back to HOME, and with
// HOME unset or empty the folder becomes .local/share/zub under the working directory.
fs::path user_data_dir(const char* (*getenv)(const char*)) {
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return fs::path(xdg) / "zub";
  const char* home = getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "zub";
}

TokenResult FileTokenStore::get() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    // A missing file means no token was ever saved, so it is reported as found with no value; any
    // other open failure is an error.
    if (errno == ENOENT || !fs::exists(file_)) return TokenResult::found(std::nullopt);
    return TokenResult::failure("Could not read the saved sign-in from " + file_.string() + ": " + errno_text());
  }
  std::string token((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file gets the same answer as a missing one.
  if (token.empty()) return TokenResult::found(std::nullopt);
  return TokenResult::found(std::move(token));
}

TokenResult FileTokenStore::set(const std::string& token) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  if (ec) {
    return TokenResult::failure("Could not create the folder " + file_.parent_path().string() +
                                " for the sign-in: " + ec.message());
  }
  ::chmod(file_.parent_path().c_str(), 0700);

  // Written beside the target and renamed over it, so a crash never leaves half a token.
  fs::path temp = file_;
  temp += ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL makes this call create the file itself, with mode 0600 from the start. The unlink just
  // above clears a temporary file left by an earlier failed set, since the temporary name never
  // changes.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return TokenResult::failure("Could not save the sign-in in " + temp.string() + ": " + errno_text());
  bool ok = write_all(fd, token) && ::fsync(fd) == 0;
  // errno is read before close can change it. When the write succeeded but the rename fails, why
  // is still empty and the rename's errno is used instead.
  std::string why = ok ? "" : errno_text();
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    if (why.empty()) why = errno_text();
    ::unlink(temp.c_str());
    return TokenResult::failure("Could not save the sign-in in " + file_.string() + ": " + why);
  }
  return TokenResult::done();
}

TokenResult FileTokenStore::remove() {
  if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
    return TokenResult::failure("Could not remove the saved sign-in " + file_.string() + ": " + errno_text());
  }
  return TokenResult::done();
}

// Any status but unavailable counts as usable. Unavailable sets keyring_unreachable_, and later
// calls skip the keyring, so this warning is logged once per run.
bool FallbackTokenStore::keyring_usable(const TokenResult& result) {
  if (result.status != TokenResult::Status::unavailable) return true;
  keyring_unreachable_ = true;
  logger("shell")->warn("No Secret Service is reachable ({}); keeping the sign-in in a private file instead",
                        result.error);
  return false;
}

TokenResult FallbackTokenStore::get() {
  std::lock_guard lock(mutex_);
  // A token held after an interrupted set takes precedence over both stores until a later set or
  // remove clears it.
  if (in_memory_) return TokenResult::found(in_memory_);
  if (!keyring_unreachable_) {
    auto result = keyring_->get();
    if (result.status == TokenResult::Status::interrupted) {
      logger("shell")->warn("The keyring did not answer ({}); asking it again next time", result.error);
    } else if (keyring_usable(result) && (result.status != TokenResult::Status::ok || result.token)) {
      return result;
    }
  }
  return file_->get();
}

TokenResult FallbackTokenStore::set(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (!keyring_unreachable_) {
    auto result = keyring_->set(token);
    if (result.status == TokenResult::Status::interrupted) {
      logger("shell")->warn("The keyring did not take the sign-in ({}); keeping it for this run only", result.error);
      in_memory_ = token;
      return TokenResult::done();
    }
    if (keyring_usable(result)) {
      // The keyring now holds the token; an older copy in the file must not outlive it.
      if (result.status == TokenResult::Status::ok) {
        file_->remove();
        in_memory_.reset();
      }
      return result;
    }
  }
  // This point is reached only when the keyring is, or has just become, unreachable; the file then
  // holds the only copy.
  in_memory_.reset();
  return file_->set(token);
}

TokenResult FallbackTokenStore::remove() {
  std::lock_guard lock(mutex_);
  in_memory_.reset();
  if (!keyring_unreachable_) {
    auto result = keyring_->remove();
    if (result.status == TokenResult::Status::interrupted) {
      // The file copy is still removed, but a failure is returned because the keyring may still
      // hold the token.
      file_->remove();
      return TokenResult::failure("The keyring did not answer, so the saved sign-in may remain; sign out again.");
    }
    // Only a keyring failure stops here. After a successful keyring removal, the file is removed
    // too, so no copy survives in either place.
    if (keyring_usable(result) && result.status == TokenResult::Status::failed) return result;
  }
  return file_->remove();
}

}  // namespace zub::shell
