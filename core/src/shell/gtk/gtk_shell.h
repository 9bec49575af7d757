#pragma once
// The GTK 3 + WebKitGTK backend of the shell: one GtkApplication (single instance over the
// session bus), the main window with its web view, the app:// asset protocol, the bridge
// and the platform services. This header keeps GTK out of its includers.
//
//   GtkShell shell(runtime);          // also the PlatformServices the plug-ins use
//   auto result = shell.run(context); // returns when the app quits

#include <memory>
#include <optional>
#include <string>

#include "shell/platform_services.h"
#include "shell/shell_runtime.h"

namespace zub::shell::gtk {

struct ShellRunResult {
  int status = 0;
  std::optional<std::string> error;  // the shell could not run at all
  bool restart = false;              // the UI asked to come back with the same arguments
};

class GtkShell final : public PlatformServices {
 public:
  explicit GtkShell(ShellRuntime& runtime);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  ShellRunResult run(const ShellContext& context);

  std::optional<std::string> open_in_browser(const std::string& url) override;
  void restart() override;
  void exit(int status) override;
  std::string shell_version() const override;

  // Ends the web view's process as a crash would (tests only: the app under --automation).
  void terminate_web_process();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zub::shell::gtk
