/*
 * Looks up request paths in the embedded asset table in a fixed fallback order, then
 * Brotli-decodes the chosen entry into a ServedAsset. Each lookup is a linear scan of the table
 * for an exact path match.
 */
#include "shell/asset_resolver.h"

#include <brotli/decode.h>

#include <algorithm>

#include "shell/log.h"

namespace zub::shell {
namespace {

bool last_segment_has_extension(std::string_view path) {
  auto slash = path.rfind('/');
  auto segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last segment counts: "/v1.2/call" has no extension.
  return segment.find('.') != std::string_view::npos;
}

}  // namespace

const EmbeddedAsset* AssetResolver::find(std::string_view path) const {
  auto it = std::find_if(table_.assets.begin(), table_.assets.end(),
                         [path](const EmbeddedAsset& asset) { return asset.path == path; });
  return it == table_.assets.end() ? nullptr : &*it;
}

std::optional<ServedAsset> AssetResolver::resolve(std::string_view request_path) const {
  std::string path(request_path);
  // The empty case is replaced first, so front() below has a character to read. "call/42" becomes
  // "/call/42".
  if (path.empty() || path == "/") path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  const EmbeddedAsset* asset = find(path);
  if (asset == nullptr) {
    std::string with_html = path + ".html";
    logger("shell")->debug("Asset {} not found; retrying with {}", path, with_html);
    asset = find(with_html);
  }
  if (asset == nullptr) {
    // Avoids a double slash: both "/docs/" and "/docs" try "/docs/index.html".
    std::string with_index = path.back() == '/' ? path + "index.html" : path + "/index.html";
    logger("shell")->debug("Asset {} not found; retrying with {}", path, with_index);
    asset = find(with_index);
  }
  // A missing "/app.js" gets no index.html, so a missing file is not answered with HTML.
  // "/call/42" falls through to index.html.
  if (asset == nullptr && !last_segment_has_extension(path)) {
    logger("shell")->debug("Asset {} not found; serving /index.html for the app route", path);
    asset = find("/index.html");
  }
  if (asset == nullptr) return std::nullopt;

  auto bytes = decompress_asset(*asset);
  if (!bytes) {
    logger("shell")->error("Embedded asset {} is corrupt and cannot be served", asset->path);
    return std::nullopt;
  }
  return ServedAsset{std::string(asset->path), asset->content_type, std::move(*bytes)};
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer is sized to the recorded size up front. decoded_size is in and out: decoding fails
  // if the output would not fit, and a shorter result is caught by the size check.
  std::string out(asset.original_size, '\0');
  std::size_t decoded_size = out.size();
  auto result = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.original_size) return std::nullopt;
  return out;
}

}  // namespace zub::shell
