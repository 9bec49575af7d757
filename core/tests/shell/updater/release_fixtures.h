#pragma once
// Release packages and their signatures for the updater's tests: packages are written here
// (tar entries of any kind, gzip-compressed), signed by the local service's own
// `publish-release`, and their signatures read back from its release endpoint.

#include <filesystem>
#include <string>
#include <vector>

namespace zub::shell::testing {

struct TarEntry {
  std::string name;
  char type = '0';  // '0' file, '5' folder, '2' symlink, '3' device …
  std::string content;
  std::string link;
  unsigned mode = 0644;
};

// A gzip-compressed ustar archive of `entries`.
void write_package(const std::filesystem::path& file, const std::vector<TarEntry>& entries);

// The entries of a well-formed package of `version`: <version>/zub and <version>/manifest.json.
std::vector<TarEntry> version_folder(const std::string& version, const std::string& folder_name = "");

struct SignedRelease {
  std::string public_key;  // the Base64 setting
  std::string signature;   // the release's `signature` field
};

// Releases signed by the local service (its `publish-release` and its release endpoint),
// with the key kept in `data_dir`.
class LocalServiceReleases {
 public:
  explicit LocalServiceReleases(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  // Publishes `package` as `version` for linux/`arch`. Throws on failure.
  void publish(const std::filesystem::path& package, const std::string& version, const std::string& arch);

  // Starts the service once, reads each arch's signature from its release endpoint, stops it.
  std::vector<SignedRelease> read(const std::vector<std::string>& archs);

 private:
  std::filesystem::path data_dir_;
};

}  // namespace zub::shell::testing
