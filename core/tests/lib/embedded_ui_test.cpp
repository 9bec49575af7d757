/*
 * Checks the UI build embedded into the binary. Every entry must decompress to its recorded size,
 * and the set of files must be exactly index.html, icon.svg, one script and one style sheet under
 * /assets/. The recorded inline-script hash must match index.html as AssetResolver serves it.
 */
#include "lib/embedded_ui.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <regex>

#include "shell/asset_resolver.h"

namespace zub {
namespace {

// Returns the Base64 of the SHA-256 digest, in the form a content security policy hash source
// carries it.
std::string sha256_base64(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // Base64 needs 4 characters per 3 bytes, rounded up: 32 bytes give 4 * 11 = 44, plus one for the
  // terminating NUL that EVP_EncodeBlock writes.
  std::string encoded(4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, SHA256_DIGEST_LENGTH);
  // Drops the NUL, leaving the 44 characters the call reports.
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

// The build step embeds exactly the four files of the UI build, each intact.
TEST(EmbeddedUi, HoldsTheFourFilesOfTheUiBuild) {
  const auto& table = embedded_ui();
  std::vector<std::string> paths;
  for (const auto& asset : table.assets) {
    paths.emplace_back(asset.path);
    auto bytes = shell::decompress_asset(asset);
    ASSERT_TRUE(bytes) << asset.path;
    EXPECT_EQ(bytes->size(), asset.original_size) << asset.path;
  }
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/index.html"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/icon.svg"), 1);
  auto under_assets = [&](const char* extension) {
    return std::count_if(paths.begin(), paths.end(), [&](const std::string& p) {
      return p.starts_with("/assets/") && p.ends_with(extension);
    });
  };
  EXPECT_EQ(under_assets(".js"), 1);
  EXPECT_EQ(under_assets(".css"), 1);
}

// index.html refers to the embedded script and style sheet, and its inline script's hash
// is recorded in the form a content security policy would use.
TEST(EmbeddedUi, RecordsTheInlineScriptHash) {
  const auto& table = embedded_ui();
  shell::AssetResolver resolver(table);
  auto index = resolver.resolve("/");
  ASSERT_TRUE(index);
  EXPECT_NE(index->bytes.find("<title>Zub - Sales Call Assistant</title>"), std::string::npos);
  EXPECT_EQ(index->content_type, "text/html; charset=utf-8");

  std::smatch inline_script;
  // [^] matches any character, including a newline, and the lazy *? stops at the first closing
  // tag, so the capture is the body of the first inline script.
  ASSERT_TRUE(std::regex_search(index->bytes, inline_script, std::regex("<script>([^]*?)</script>")));
  EXPECT_EQ(table.index_inline_script_hash, "'sha256-" + sha256_base64(inline_script[1].str()) + "'");

  for (const auto& asset : table.assets) {
    if (std::string_view(asset.path).starts_with("/assets/")) {
      EXPECT_NE(index->bytes.find(std::string(asset.path)), std::string::npos) << asset.path;
    }
  }
}

}  // namespace
}  // namespace zub
