#pragma once
// What the plug-in services need from the operating system. One backend per platform
// (gtk/ now) implements it; every method may be called from any thread.

#include <optional>
#include <string>

namespace zub::shell {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // Opens an already-checked URL in the default browser; the error text when it could not.
  virtual std::optional<std::string> open_in_browser(const std::string& url) = 0;

  // Quits and starts the app again with the arguments it was started with.
  virtual void restart() = 0;

  // Quits with the given status.
  virtual void exit(int status) = 0;

  // The version of the web engine and toolkit under the shell ("WebKitGTK 2.50.6").
  virtual std::string shell_version() const = 0;
};

}  // namespace zub::shell
