// Any bytes as a release package: unpacked into a fresh folder, nothing may land outside it
// and nothing but plain files and folders may appear in it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/updater/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path base = fs::temp_directory_path() / ("zub-fuzz-package-" + std::to_string(::getpid()));
  const fs::path package = base / "package.tar.gz";
  const fs::path into = base / "into";
  fs::remove_all(base);
  fs::create_directories(into);
  std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  zub::shell::updater::unpack_package(package, into, {.max_total_bytes = 1024 * 1024, .max_entries = 64});
  for (const auto& entry : fs::recursive_directory_iterator(into)) {
    const auto status = fs::symlink_status(entry.path());
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) std::abort();
  }
  for (const auto& entry : fs::directory_iterator(base)) {
    if (entry.path() != package && entry.path() != into) std::abort();  // escaped the folder
  }
  return 0;
}
