// Rolling back a version that cannot start, and keeping the layout small: the launcher that
// install-app writes, run for real under /bin/sh, and the tidy-up the app does at start.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../test_support.h"
#include "shell/updater/layout.h"

namespace zub::shell::updater {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Quotes for the shell that runs the test's commands.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string output_of(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    ::pclose(pipe);
  }
  return output;
}

// An app folder whose versions are small scripts that print their version (and the version the
// launcher fell back from), under a home whose path needs quoting in any locale.
struct Layout {
  explicit Layout(bool with_previous) {
    add_version("0.4.2");
    add_version("0.5.0");
    fs::create_directory_symlink("0.5.0", app() / "current");
    if (with_previous) fs::create_directory_symlink("0.4.2", app() / "previous");
    const std::string write = std::string(ZUB_CONFIG_DIR) + "/write-launcher";
    EXPECT_EQ(std::system((shell_quoted(write) + " " + shell_quoted(app().string()) + " " + shell_quoted(launcher().string())).c_str()), 0);
  }
  void add_version(const std::string& version) {
    fs::create_directories(app() / version);
    const fs::path exe = app() / version / "zub";
    std::ofstream(exe) << "#!/bin/sh\necho " << version << " \"$ZUB_FELL_BACK_FROM\"\n";
    ::chmod(exe.c_str(), 0755);
    std::ofstream(app() / version / "manifest.json") << R"({"version":")" << version << R"("})";
  }
  fs::path app() const { return dir.path() / "Zürich 'home' $x" / "zub" / "app"; }
  fs::path launcher() const { return dir.path() / "zub-launcher"; }
  // Starts the launcher as the desktop would, in the C locale.
  std::string start() const { return output_of("env -i LC_ALL=C PATH=/usr/bin:/bin " + shell_quoted(launcher().string()) + " 2>/dev/null"); }
  TempDir dir;
};

// A new version that never marks itself healthy gets two tries, then the previous version
// starts and is told which one it replaced; a healthy one, or one with nothing to fall back
// to, always starts.
TEST(UpdaterRollback, TheLauncherFallsBackFromAVersionThatDoesNotStart) {
  struct Case {
    const char* name;
    bool healthy;
    bool with_previous;
    std::vector<std::string> starts;
  } cases[] = {
      {"never healthy", false, true, {"0.5.0 \n", "0.5.0 \n", "0.4.2 0.5.0\n", "0.4.2 0.5.0\n"}},
      {"healthy", true, true, {"0.5.0 \n", "0.5.0 \n", "0.5.0 \n"}},
      {"no previous version", false, false, {"0.5.0 \n", "0.5.0 \n", "0.5.0 \n"}},
  };
  for (const auto& c : cases) {
    Layout layout(c.with_previous);
    InstalledLayout installed{layout.app()};
    if (c.healthy) {
      EXPECT_FALSE(mark_healthy(installed, "0.5.0")) << c.name;
    }
    for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(layout.start(), c.starts[i]) << c.name << ", start " << i;
  }
}

// Marking healthy after the fall-back began makes the new version start again.
TEST(UpdaterRollback, AVersionMarkedHealthyIsStartedAgain) {
  Layout layout(true);
  for (int i = 0; i < 3; ++i) layout.start();
  ASSERT_EQ(layout.start(), "0.4.2 0.5.0\n");
  ASSERT_FALSE(mark_healthy(InstalledLayout{layout.app()}, "0.5.0"));
  EXPECT_EQ(layout.start(), "0.5.0 \n");
  EXPECT_TRUE(mark_healthy(InstalledLayout{layout.app()}, "../0.5.0"));
  EXPECT_TRUE(mark_healthy(InstalledLayout{layout.app()}, "9.9.9"));
}

// At start only the running, current and previous versions stay; leftovers of an interrupted
// update go once they are a day old; what is not a version folder of ours is left alone.
TEST(UpdaterRollback, TidyingKeepsThreeVersionsAndSweepsOldLeftovers) {
  Layout layout(true);
  layout.add_version("0.3.0");
  layout.add_version("0.2.0");
  fs::create_directories(layout.app() / "notes");  // no manifest: not ours
  const auto now = fs::file_time_type::clock::now();
  for (const auto& [name, age] : std::vector<std::pair<std::string, std::chrono::hours>>{
           {".download-1.tar.gz", std::chrono::hours(30)},
           {".incoming-2", std::chrono::hours(48)},
           {".replaced-3", std::chrono::hours(25)},
           {".incoming-fresh", std::chrono::hours(1)},
           {".something-else", std::chrono::hours(100)}}) {
    const fs::path path = layout.app() / name;
    if (name.find("download") != std::string::npos) {
      std::ofstream(path) << "partial";
    } else {
      fs::create_directories(path / "inner");
    }
    fs::last_write_time(path, now - age);
  }

  auto removed = tidy_layout(InstalledLayout{layout.app()}, "0.3.0");
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{".download-1.tar.gz", ".incoming-2", ".replaced-3", "0.2.0"}));
  for (const char* kept : {"0.5.0", "0.4.2", "0.3.0", "notes", ".incoming-fresh", ".something-else", "current", "previous"}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(layout.app() / kept))) << kept;
  }
  EXPECT_TRUE(tidy_layout(InstalledLayout{layout.app()}, "0.3.0").empty());
}

}  // namespace
}  // namespace zub::shell::updater
