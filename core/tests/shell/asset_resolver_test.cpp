#include "shell/asset_resolver.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace zub::shell {
namespace {

std::vector<std::uint8_t> brotli(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// A small UI build: the four files the real one has, plus two pages for the retry rules.
class AssetResolverTest : public ::testing::Test {
 protected:
  struct File {
    std::string path, type, text;
    std::vector<std::uint8_t> compressed;
  };

  AssetResolverTest() {
    files_ = {
        {"/index.html", "text/html; charset=utf-8", "<title>Zub - Sales Call Assistant</title>", {}},
        {"/icon.svg", "image/svg+xml", "<svg/>", {}},
        {"/assets/index-1a2b.js", "text/javascript; charset=utf-8", std::string(50000, 'j') + "end", {}},
        {"/assets/style-3c4d.css", "text/css; charset=utf-8", "body{}", {}},
        {"/about.html", "text/html; charset=utf-8", "about page", {}},
        {"/docs/index.html", "text/html; charset=utf-8", "docs page", {}},
        {"/broken.txt", "text/plain", "broken", {}},
    };
    for (auto& file : files_) {
      file.compressed = brotli(file.text);
      assets_.push_back({file.path, file.type, file.compressed, file.text.size()});
    }
    assets_.back().compressed = std::span(files_.back().compressed).first(3);  // truncated on purpose
    table_ = {assets_, "'sha256-test'"};
  }

  std::vector<File> files_;
  std::vector<EmbeddedAsset> assets_;
  EmbeddedAssetTable table_;
};

// Each request path is answered by the entry the lookup rules pick, decompressed.
TEST_F(AssetResolverTest, ResolvesPathsByTheLookupRules) {
  struct Case {
    const char* request;
    const char* served;
  };
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"icon.svg", "/icon.svg"},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/call/42", "/index.html"},  // an app route survives a reload
  };
  AssetResolver resolver(table_);
  for (const auto& c : cases) {
    auto asset = resolver.resolve(c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
    const auto& file = *std::find_if(files_.begin(), files_.end(), [&](auto& f) { return f.path == c.served; });
    EXPECT_EQ(asset->bytes, file.text) << c.request;
    EXPECT_EQ(asset->content_type, file.type) << c.request;
  }
}

// A missing file with an extension is not papered over with index.html.
TEST_F(AssetResolverTest, MissingFilesAndCorruptEntriesAreNotServed) {
  AssetResolver resolver(table_);
  EXPECT_FALSE(resolver.resolve("/assets/missing.js"));
  EXPECT_FALSE(resolver.resolve("/favicon.ico"));
  EXPECT_FALSE(resolver.resolve("/broken.txt"));
}

// Each retry leaves a debug line, so a wrong asset path in the UI is easy to trace.
TEST_F(AssetResolverTest, LogsEachRetry) {
  testing::LogCapture logs;
  AssetResolver(table_).resolve("/docs");
  auto text = logs.text();
  EXPECT_NE(text.find("Asset /docs not found; retrying with /docs.html"), std::string::npos) << text;
  EXPECT_NE(text.find("Asset /docs not found; retrying with /docs/index.html"), std::string::npos) << text;
}

}  // namespace
}  // namespace zub::shell
