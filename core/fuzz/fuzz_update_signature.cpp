// Any text as the update public key setting, and as a release's signature over a fixed file
// with a fixed key. Parsing either may only refuse; nothing may crash, hang or verify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <variant>

#include "shell/updater/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace updater = zub::shell::updater;
  static const std::filesystem::path file = [] {
    auto path = std::filesystem::temp_directory_path() / "zub-fuzz-signed-file";
    std::ofstream(path) << "release bytes";
    return path;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto key = updater::parse_public_key(text);
  updater::PublicKey fixed;
  fixed.key.fill(7);
  // No random input is a valid signature by this key over this file.
  if (!updater::verify_file(std::holds_alternative<updater::PublicKey>(key) ? std::get<updater::PublicKey>(key) : fixed,
                            text, file)) {
    std::abort();
  }
  return 0;
}
