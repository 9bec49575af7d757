#pragma once
// The installed layout of the app in the user's data folder:
//
//   <data>/zub/app/<version>/zub            the executable, with its UI embedded
//   <data>/zub/app/<version>/manifest.json  {"version": "<version>"}
//   <data>/zub/app/current -> <version>     switched atomically by an update
//   <data>/zub/app/previous -> <version>    the version an update replaced, kept for rollback
//   <data>/zub/app/<version>/.healthy       written once that version has painted its main view
//   ~/.local/bin/zub                        launcher: runs app/current/zub, or app/previous when
//                                           current has not marked itself healthy in two tries
//
// User data (web storage, the sign-in token, logs) lives beside app/, never inside it.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zub::shell::updater {

struct InstalledLayout {
  std::filesystem::path app_root;  // <data>/zub/app

  std::filesystem::path current() const { return app_root / "current"; }
  std::filesystem::path previous() const { return app_root / "previous"; }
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

// Marks `version` as one that starts: the launcher then never falls back from it. To be called
// once the version's main view has been painted.
std::optional<std::string> mark_healthy(const InstalledLayout& layout, const std::string& version);

// Tidies the layout at start: keeps the running version, `current` and `previous`, removes
// every other version folder (each ~100 MB), and removes leftovers of interrupted updates
// (downloads, unpacks, set-aside copies) older than `leftover_age`. Returns what it removed,
// for the log; failures to remove are skipped, to be tried again next start.
std::vector<std::string> tidy_layout(const InstalledLayout& layout, const std::string& running_version,
                                     std::filesystem::file_time_type::duration leftover_age = std::chrono::hours(24));

}  // namespace zub::shell::updater
