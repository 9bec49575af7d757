#include "shell/save_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "shell/log.h"

namespace zub::shell {
namespace {

using boost::asio::awaitable;
using nlohmann::json;

constexpr std::size_t kMaxContents = 64 * 1024 * 1024;

std::string text_or_empty(const json& args, const char* name) {
  auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void ChosenPath::grant(std::string path) {
  std::lock_guard lock(mutex_);
  granted_ = std::move(path);
}

void ChosenPath::revoke() {
  std::lock_guard lock(mutex_);
  granted_.reset();
}

bool ChosenPath::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (!granted_ || *granted_ != path) return false;
  granted_.reset();
  return true;
}

namespace {

// The length of the UTF-8 sequence starting at `at`, or 0 when it is not a valid one
// (a stray byte, a cut sequence, an encoded surrogate or an over-long form).
std::size_t utf8_sequence_length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : (lead & 0xf0) == 0xe0 ? 3
                       : lead >= 0xf0 && lead <= 0xf4                 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  }
  if (length == 3 && ((lead == 0xe0 && byte(at + 1) < 0xa0) || (lead == 0xed && byte(at + 1) >= 0xa0))) return 0;
  if (length == 4 && ((lead == 0xf0 && byte(at + 1) < 0x90) || (lead == 0xf4 && byte(at + 1) >= 0x90))) return 0;
  return length;
}

// `text` without what is not text (dropped, so the dialog and the file system get valid names)
// and without control characters, cut after `max_characters`.
std::string printable_text(const std::string& text, std::size_t max_characters) {
  std::string clean;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size() && characters < max_characters;) {
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[at]);
    if (length > 1 || (c >= 0x20 && c != 0x7f)) {
      clean.append(text, at, length);
      ++characters;
    }
    at += length;
  }
  return clean;
}

}  // namespace

std::string safe_suggested_name(const std::string& name) {
  std::string base = name;
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base.erase(0, slash + 1);
  std::string clean = printable_text(base, std::string::npos);
  if (clean.empty() || clean == "." || clean == "..") return "untitled";
  return clean;
}

std::string dialog_text(const std::string& given, const std::string& fallback) {
  std::string clean = printable_text(given, 100);
  return clean.empty() ? fallback : clean;
}

std::string with_extension(const std::string& path, const std::string& pattern) {
  // Only a plain "*.ext" pattern names an extension to force.
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || pattern.find_first_of("*?[", 2) != std::string::npos) {
    return path;
  }
  const std::string extension = pattern.substr(1);
  const std::string file = std::filesystem::path(path).filename().string();
  if (file.size() > extension.size() && file.compare(file.size() - extension.size(), extension.size(), extension) == 0) {
    return path;
  }
  return path + extension;
}

std::optional<std::string> write_text_file(const std::string& path, const std::string& contents) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (!target.is_absolute()) return "The save location is not a full path; choose the file again.";
  // A call's notes are private: a new file is the user's alone, whatever the umask; a file
  // being replaced keeps the permissions its owner gave it.
  mode_t mode = 0600;
  if (struct stat existing{}; ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
  }
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::string("Could not write to that folder (") + std::strerror(errno) + "). Choose another folder.";
  std::size_t written = 0;
  while (written < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return "Could not write the file (" + why + "). Check the free space and try again.";
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "Could not write the file (" + why + "). Try again.";
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "Could not save the file (" + why + "). Choose another name or folder.";
  }
  return std::nullopt;
}

void register_save_dialog(CommandTable& table, SaveDialog& dialog, ChosenPath& chosen) {
  // The dialog waits on the user, and the write on the disk: neither may hold up a call's streaming.
  table.add_blocking("save_file_dialog", [&dialog, &chosen](json args, CommandContext) -> awaitable<CommandOutcome> {
    // A new dialog takes back whatever an earlier one allowed.
    chosen.revoke();
    SaveDialogRequest request{safe_suggested_name(text_or_empty(args, "suggestedName")),
                              dialog_text(text_or_empty(args, "filterName"), ""), text_or_empty(args, "pattern")};
    request.title = dialog_text(text_or_empty(args, "title"), request.title);
    request.accept_label = dialog_text(text_or_empty(args, "acceptLabel"), request.accept_label);
    request.cancel_label = dialog_text(text_or_empty(args, "cancelLabel"), request.cancel_label);
    SaveDialogAnswer answer = dialog.choose_save_path(request);
    if (answer.error) {
      logger("shell")->error("Could not show the save dialog: {}", *answer.error);
      co_return CommandOutcome::error("Could not show the save dialog (" + *answer.error + "). Try again.");
    }
    if (!answer.path) co_return CommandOutcome::ok(nullptr);
    // The file gets the kind's extension, so it opens with the right program; the dialog
    // asked before replacing only the name as typed, so another file is never replaced unasked.
    const std::string path = with_extension(*answer.path, request.pattern);
    if (path != *answer.path && std::filesystem::exists(path)) {
      co_return CommandOutcome::error("A file named " + std::filesystem::path(path).filename().string() +
                                      " already exists there. Choose another name.");
    }
    chosen.grant(path);
    co_return CommandOutcome::ok(path);
  });

  table.add_blocking("write_chosen_file", [&chosen](json args, CommandContext) -> awaitable<CommandOutcome> {
    auto path = args.find("path");
    auto contents = args.find("contents");
    if (path == args.end() || !path->is_string() || contents == args.end() || !contents->is_string()) {
      co_return CommandOutcome::error("Missing argument: pass the chosen path and the text to write.");
    }
    const auto& text = contents->get_ref<const std::string&>();
    if (text.size() > kMaxContents) co_return CommandOutcome::error("The text is too large to save (over 64 MB).");
    if (!chosen.take(path->get<std::string>())) {
      logger("shell")->warn("Refused to write a file the user did not choose");
      co_return CommandOutcome::error("Zub may only save to the file you just chose. Choose where to save it again.");
    }
    if (auto failure = write_text_file(path->get<std::string>(), text)) {
      logger("shell")->error("Saving a file failed: {}", *failure);
      co_return CommandOutcome::error(*failure);
    }
    logger("shell")->info("Saved a file the user chose");
    co_return CommandOutcome::ok(nullptr);
  });
}

}  // namespace zub::shell
