#pragma once
// Unpacking a release package (a gzip-compressed tar of one version folder) without trusting
// it: only plain files and folders, no absolute paths, no "..", no links or devices, bounded
// sizes. Called only on a package whose signature has already been verified.

#include <filesystem>
#include <optional>
#include <string>

namespace zub::shell::updater {

struct UnpackLimits {
  std::uintmax_t max_total_bytes = 1024ull * 1024 * 1024;
  std::size_t max_entries = 10000;
};

// Unpacks `package` into the empty folder `into`; nullopt on success, otherwise why not
// (what was written so far stays for the caller to remove).
std::optional<std::string> unpack_package(const std::filesystem::path& package, const std::filesystem::path& into,
                                          const UnpackLimits& limits = {});

// The one path an entry may have, relative and without "." or ".." parts; nullopt when the
// entry's name is unsafe.
std::optional<std::filesystem::path> safe_entry_path(std::string_view name);

}  // namespace zub::shell::updater
