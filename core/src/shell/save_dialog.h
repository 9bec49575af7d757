#pragma once
// Saving a file where the user chooses: the desktop's save dialog, and the two commands that
// use it. The page never names a path on its own: it may write only to the exact path the
// dialog returned last, once.
//
//   save_file_dialog {suggestedName, filterName?, pattern?,
//                     title?, acceptLabel?, cancelLabel?}  -> the chosen path, or null
//   write_chosen_file {path, contents}                      -> null once written

#include <mutex>
#include <optional>
#include <string>

#include "shell/command.h"

namespace zub::shell {

struct SaveDialogRequest {
  std::string suggested_name;  // a bare file name, no folders
  std::string filter_name;     // e.g. "Markdown"; empty for none
  std::string pattern;         // e.g. "*.md"; empty for none
  // The dialog's own words, in the page's language; English when the page gives none.
  std::string title = "Save";
  std::string accept_label = "_Save";
  std::string cancel_label = "_Cancel";
};

struct SaveDialogAnswer {
  std::optional<std::string> path;   // empty when the user cancelled
  std::optional<std::string> error;  // the dialog could not be shown
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Asks the user for a path to save to; blocks the calling (pool) thread, never the UI's.
  virtual SaveDialogAnswer choose_save_path(const SaveDialogRequest& request) = 0;
};

// The one path the page may write to: the dialog's latest answer, used up by one write.
class ChosenPath {
 public:
  void grant(std::string path);
  void revoke();
  // True, and the grant used up, when `path` is exactly the granted path.
  bool take(const std::string& path);

 private:
  std::mutex mutex_;
  std::optional<std::string> granted_;
};

// A file name the dialog can suggest: no folders, no control characters, valid UTF-8, not empty.
std::string safe_suggested_name(const std::string& name);

// A text the page gives for the dialog to show: valid UTF-8 without control characters, at most
// 100 characters; `fallback` when nothing is left.
std::string dialog_text(const std::string& given, const std::string& fallback);

// `path` ending in the extension of a "*.ext" pattern (added when missing); other patterns
// leave it as it is.
std::string with_extension(const std::string& path, const std::string& pattern);

// Writes `contents` to `path` through a temporary file beside it, so a failed write never
// leaves half a file; the error text when it could not. A new file gets mode 0600; a file it
// replaces keeps its mode.
std::optional<std::string> write_text_file(const std::string& path, const std::string& contents);

void register_save_dialog(CommandTable& table, SaveDialog& dialog, ChosenPath& chosen);

}  // namespace zub::shell
