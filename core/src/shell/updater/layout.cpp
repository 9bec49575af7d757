#include "shell/updater/layout.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "shell/updater/package.h"
#include "shell/updater/version.h"

namespace zub::shell::updater {
namespace {

namespace fs = std::filesystem;

std::string random_suffix() {
  std::random_device device;
  return std::to_string(device()) + std::to_string(::getpid());
}

// Removes a temporary folder whatever happens on the way out.
struct RemoveOnExit {
  fs::path path;
  ~RemoveOnExit() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Points `link` at `target` atomically: a new link under a temporary name, renamed over it.
std::optional<std::string> switch_link(const fs::path& link, const fs::path& target) {
  const fs::path temporary = link.parent_path() / (".link-" + random_suffix());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return std::string("could not create the new link");
  if (::rename(temporary.c_str(), link.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return std::string("could not switch to the new version");
  }
  return std::nullopt;
}

}  // namespace

std::optional<InstalledLayout> detect_layout(const fs::path& executable) {
  std::error_code ec;
  const fs::path version_dir = executable.parent_path();
  const fs::path app_root = version_dir.parent_path();
  if (executable.filename() != "zub" || app_root.filename() != "app") return std::nullopt;
  if (!fs::is_symlink(app_root / "current", ec) || !manifest_version(version_dir)) return std::nullopt;
  return InstalledLayout{app_root};
}

std::optional<std::string> manifest_version(const fs::path& folder) {
  std::ifstream in(folder / "manifest.json");
  if (!in) return std::nullopt;
  auto manifest = nlohmann::json::parse(in, nullptr, false);
  if (!manifest.is_object()) return std::nullopt;
  auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string()) return std::nullopt;
  return version->get<std::string>();
}

std::optional<std::string> install_package(const InstalledLayout& layout, const fs::path& package,
                                           const std::string& offered_version, const std::string& running_version) {
  std::error_code ec;
  RemoveOnExit incoming{layout.app_root / (".incoming-" + random_suffix())};
  fs::create_directory(incoming.path, ec);
  if (ec) return "could not prepare the installation: " + ec.message();
  if (auto failure = unpack_package(package, incoming.path)) return failure;

  // One version folder at the top, holding the executable and its manifest.
  fs::path unpacked;
  for (const auto& entry : fs::directory_iterator(incoming.path, ec)) {
    if (!unpacked.empty() || !entry.is_directory()) return std::string("the package is not one version folder");
    unpacked = entry.path();
  }
  if (unpacked.empty()) return std::string("the package is empty");
  auto version = manifest_version(unpacked);
  if (!version) return std::string("the package has no readable manifest");
  // The downgrade guard comes first: an older package is refused as such whatever it was offered as.
  if (!is_newer(*version, running_version)) {
    return "the package's version " + *version + " is not newer than the running " + running_version;
  }
  if (!same_version(*version, offered_version)) {
    return "the package holds version " + *version + ", not the offered " + offered_version;
  }
  if (!fs::is_regular_file(unpacked / "zub", ec)) return std::string("the package has no zub executable");

  // The folder is named by the signed manifest, never by the package's own folder name.
  const fs::path destination = layout.app_root / *version;
  if (fs::equivalent(fs::canonical(layout.current(), ec), destination, ec)) {
    return "version " + *version + " is already the current one";
  }
  if (fs::exists(fs::symlink_status(destination, ec))) {
    // A leftover of an earlier attempt that never became current: set it aside, then drop it.
    const fs::path old = layout.app_root / (".replaced-" + random_suffix());
    fs::rename(destination, old, ec);
    if (ec) return "could not replace an earlier copy of " + *version + ": " + ec.message();
    fs::remove_all(old, ec);
  }
  fs::rename(unpacked, destination, ec);
  if (ec) return "could not move the new version into place: " + ec.message();
  // The version that has to stay for rollback becomes `previous` first, so the launcher always
  // has one to fall back to once `current` names the new one: the running version, which
  // surely starts (after a fall-back `current` names the one that did not), or else the one
  // `current` names.
  fs::path replaced = layout.app_root / running_version;
  if (running_version.empty() || manifest_version(replaced) != running_version) {
    replaced = fs::read_symlink(layout.current(), ec);
    if (ec) replaced.clear();
  } else {
    replaced = running_version;
  }
  if (!replaced.empty()) switch_link(layout.previous(), replaced);
  if (auto failure = switch_link(layout.current(), fs::path(*version))) {
    fs::remove_all(destination, ec);
    return failure;
  }
  return std::nullopt;
}

std::optional<std::string> mark_healthy(const InstalledLayout& layout, const std::string& version) {
  const fs::path folder = layout.app_root / version;
  if (version.empty() || version.front() == '.' || version.find('/') != std::string::npos || !fs::is_directory(folder)) {
    return "no installed version " + version;
  }
  std::ofstream(folder / ".healthy") << "ok\n";
  std::error_code ec;
  fs::remove(folder / ".tries", ec);
  if (!fs::exists(folder / ".healthy")) return "could not mark version " + version + " as healthy";
  return std::nullopt;
}

std::vector<std::string> tidy_layout(const InstalledLayout& layout, const std::string& running_version,
                                     fs::file_time_type::duration leftover_age) {
  std::error_code ec;
  std::vector<std::string> keep{running_version};
  for (const fs::path& link : {layout.current(), layout.previous()}) {
    if (auto target = fs::read_symlink(link, ec); !ec) keep.push_back(target.filename().string());
  }
  static constexpr std::string_view kLeftovers[] = {".download-", ".incoming-", ".replaced-", ".link-"};
  const auto now = fs::file_time_type::clock::now();
  std::vector<std::string> removed;
  for (const auto& entry : fs::directory_iterator(layout.app_root, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink(ec) || std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    bool remove = false;
    if (name.front() == '.') {
      const bool leftover = std::any_of(std::begin(kLeftovers), std::end(kLeftovers),
                                        [&name](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
      const auto changed = fs::last_write_time(entry.path(), ec);
      remove = leftover && !ec && now - changed > leftover_age;
    } else {
      // Only folders that are installed versions: anything else here is not ours to delete.
      remove = entry.is_directory(ec) && manifest_version(entry.path()).has_value();
    }
    if (!remove) continue;
    if (fs::remove_all(entry.path(), ec) != static_cast<std::uintmax_t>(-1) && !ec) removed.push_back(name);
  }
  return removed;
}

}  // namespace zub::shell::updater
