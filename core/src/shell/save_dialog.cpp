#include "shell/save_dialog.h"

#include <fcntl.h>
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

std::string safe_suggested_name(const std::string& name) {
  std::string base = name;
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base.erase(0, slash + 1);
  std::string clean;
  for (unsigned char c : base) {
    if (c >= 0x20 && c != 0x7f) clean.push_back(static_cast<char>(c));
  }
  if (clean.empty() || clean == "." || clean == "..") return "untitled";
  return clean;
}

std::optional<std::string> write_text_file(const std::string& path, const std::string& contents) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (!target.is_absolute()) return "The save location is not a full path; choose the file again.";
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
  // mkstemp makes the file private; a saved document gets the usual permissions.
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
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
                              text_or_empty(args, "filterName"), text_or_empty(args, "pattern")};
    SaveDialogAnswer answer = dialog.choose_save_path(request);
    if (answer.error) {
      logger("shell")->error("Could not show the save dialog: {}", *answer.error);
      co_return CommandOutcome::error("Could not show the save dialog (" + *answer.error + "). Try again.");
    }
    if (!answer.path) co_return CommandOutcome::ok(nullptr);
    chosen.grant(*answer.path);
    co_return CommandOutcome::ok(*answer.path);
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
