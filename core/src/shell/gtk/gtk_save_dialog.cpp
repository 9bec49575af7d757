/*
 * Shows the desktop's save dialog on the main thread and blocks the calling worker thread until an
 * answer arrives. Each call shares a Pending with the dialog's response handler. Whichever of the
 * response and abandon() comes first fulfils the promise, and the settled flag makes the other a
 * no-op. pending_ lists the open calls so abandon can answer them as cancelled; once closed_ is
 * set, new calls get an empty answer without showing anything.
 */
#include "shell/gtk/gtk_save_dialog.h"

#include <algorithm>
#include <future>

#include "shell/gtk/shell_state.h"

namespace zub::shell::gtk {

struct GtkSaveDialog::Pending {
  std::mutex mutex;
  bool settled = false;
  std::promise<SaveDialogAnswer> answer;

  void settle(SaveDialogAnswer value) {
    std::lock_guard lock(mutex);
    // settle can be reached twice, once from the response and once from abandon; a second
    // set_value on a std::promise throws, so only the first call counts.
    if (settled) return;
    settled = true;
    answer.set_value(std::move(value));
  }
};

namespace {

struct DialogData {
  std::shared_ptr<GtkSaveDialog::Pending> pending;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* owned = static_cast<DialogData*>(data);
  SaveDialogAnswer answer;
  // Cancel, closing the dialog, or any other non-accept response leaves the answer
  // default-constructed, the same answer abandon gives.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      answer.path = filename;
      g_free(filename);
    } else {
      answer.error = "the chosen place is not a local file";
    }
  }
  owned->pending->settle(std::move(answer));
  // Frees the DialogData allocated in choose_save_path and drops the dialog's creation reference,
  // once per response.
  delete owned;
  g_object_unref(dialog);
}

}  // namespace

SaveDialogAnswer GtkSaveDialog::choose_save_path(const SaveDialogRequest& request) {
  auto pending = std::make_shared<Pending>();
  auto future = pending->answer.get_future();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return {};
    pending_.push_back(pending);
  }
  on_main_thread([pending, request] {
    GApplication* app = g_application_get_default();
    GtkWindow* parent = app != nullptr ? gtk_application_get_active_window(GTK_APPLICATION(app)) : nullptr;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(request.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                    request.accept_label.c_str(), request.cancel_label.c_str());
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
    if (!request.pattern.empty()) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, (request.filter_name.empty() ? request.pattern : request.filter_name).c_str());
      gtk_file_filter_add_pattern(filter, request.pattern.c_str());
      gtk_file_chooser_add_filter(chooser, filter);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new DialogData{pending});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // Waits for the response handler or abandon; the dialog needs the main thread to run, so the
  // caller must be another thread.
  SaveDialogAnswer answer = future.get();
  std::lock_guard lock(mutex_);
  pending_.erase(std::remove(pending_.begin(), pending_.end(), pending), pending_.end());
  return answer;
}

void GtkSaveDialog::abandon() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (auto& pending : pending_) pending->settle({});
}

}  // namespace zub::shell::gtk
