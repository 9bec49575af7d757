#pragma once
// The desktop's own save dialog (GtkFileChooserNative: the portal's dialog where the desktop
// offers one, GTK's file chooser otherwise), shown over the main window on the main thread.

#include <memory>
#include <mutex>
#include <vector>

#include "shell/save_dialog.h"

namespace zub::shell::gtk {

class GtkSaveDialog final : public SaveDialog {
 public:
  SaveDialogAnswer choose_save_path(const SaveDialogRequest& request) override;

  // Answers every dialog still open as cancelled, so no command waits past the app's end.
  void abandon();

  struct Pending;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Pending>> pending_;
  bool closed_ = false;
};

}  // namespace zub::shell::gtk
