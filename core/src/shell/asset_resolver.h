#pragma once
// Finds the embedded asset for a request path and decompresses it.
//
//   AssetResolver resolver(table);
//   if (auto asset = resolver.resolve("/call/42")) serve(asset->content_type, asset->bytes);

#include <optional>
#include <string>
#include <string_view>

#include "shell/embedded_assets.h"

namespace zub::shell {

struct ServedAsset {
  std::string path;  // the table entry that answered
  std::string_view content_type;
  std::string bytes;  // decompressed
};

class AssetResolver {
 public:
  explicit AssetResolver(const EmbeddedAssetTable& table) : table_(table) {}

  // "" and "/" mean index.html. A path without an entry is retried with ".html" and then
  // "/index.html" appended; a path whose last segment has no extension and matches nothing
  // gets index.html, so reloading on an app route keeps the app. Null when nothing fits
  // or the entry cannot be decompressed.
  std::optional<ServedAsset> resolve(std::string_view request_path) const;

  // The entry whose path is exactly `path`, or null.
  const EmbeddedAsset* find(std::string_view path) const;

 private:
  const EmbeddedAssetTable& table_;
};

// Brotli-decodes `asset`; null when the bytes are corrupt or not the recorded size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace zub::shell
