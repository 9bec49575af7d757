// Any body as the release endpoint's answer, and as a version text. An offer must always
// carry a version the updater can order and that is newer than the running one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "shell/updater/release.h"
#include "shell/updater/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace updater = zub::shell::updater;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto outcome = updater::read_release_answer(200, body, "linux-x86_64", "0.4.2");
  if (const auto* offer = std::get_if<updater::ReleaseOffer>(&outcome)) {
    if (!updater::is_newer(offer->version, "0.4.2")) std::abort();
  }
  if (const auto version = updater::parse_version(body)) {
    if (updater::compare_versions(*version, *version) != 0) std::abort();
  }
  return 0;
}
