#pragma once
// The UI build compiled into the executable: each file Brotli-compressed, by its path.
// The table is generated at build time (tools/embed-assets.mjs).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zub::shell {

struct EmbeddedAsset {
  std::string_view path;          // "/index.html", "/assets/index-1a2b.js"
  std::string_view content_type;  // "text/html; charset=utf-8"
  std::span<const std::uint8_t> compressed;
  std::size_t original_size;
};

struct EmbeddedAssetTable {
  std::span<const EmbeddedAsset> assets;
  // 'sha256-<Base64>' of index.html's one inline script; recorded, never sent as a policy.
  std::string_view index_inline_script_hash;
};

}  // namespace zub::shell
