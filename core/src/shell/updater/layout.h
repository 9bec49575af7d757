#pragma once
// The installed layout of the app in the user's data folder:
//
//   <data>/zub/app/<version>/zub            the executable, with its UI embedded
//   <data>/zub/app/<version>/manifest.json  {"version": "<version>"}
//   <data>/zub/app/current -> <version>     switched atomically by an update
//   ~/.local/bin/zub                        launcher: runs app/current/zub
//
// User data (web storage, the sign-in token, logs) lives beside app/, never inside it.

#include <filesystem>
#include <optional>
#include <string>

namespace zub::shell::updater {

struct InstalledLayout {
  std::filesystem::path app_root;  // <data>/zub/app

  std::filesystem::path current() const { return app_root / "current"; }
  std::filesystem::path current_executable() const { return current() / "zub"; }
};

// The layout the executable at `executable` (its resolved path) runs from, or nullopt when it
// is not <app>/<version>/zub beside an <app>/current link: a development build.
std::optional<InstalledLayout> detect_layout(const std::filesystem::path& executable);

// The version in <folder>/manifest.json, or nullopt when it is missing or unreadable.
std::optional<std::string> manifest_version(const std::filesystem::path& folder);

// Installs the verified package `package` offering `offered_version`, while `running_version`
// runs: unpacks it into a temporary folder inside the layout, checks that its manifest names
// the offered version and that it is newer than the running one, moves it to app/<version>
// and switches `current` to it with one rename. The previous version stays for rollback.
// nullopt on success; otherwise why not, with `current` untouched.
std::optional<std::string> install_package(const InstalledLayout& layout, const std::filesystem::path& package,
                                           const std::string& offered_version, const std::string& running_version);

}  // namespace zub::shell::updater
