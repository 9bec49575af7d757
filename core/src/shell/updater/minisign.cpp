/*
 * Checks minisign signatures with libsodium. The key setting and the signature are each Base64 of
 * a small text file, and the key or signature line inside that file is itself Base64. verify_file
 * hashes the file with BLAKE2b-512 and checks the Ed25519 signature over that digest. It then
 * checks the global signature over the file signature and the trusted comment. libsodium starts
 * once, on the first call to either function.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace zub::shell::updater {
namespace {

constexpr std::size_t kMaxSignatureText = 8 * 1024;

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // The buffer holds 3 bytes per 4 characters plus 3 spare, so 12 characters get a 12-byte buffer,
  // which is then trimmed to the length libsodium reports.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // With no characters to ignore, decoding stops at the first one outside the alphabet; requiring
  // `end` to reach the text's end rejects anything left over, whitespace included.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// A final newline adds no empty line, and one trailing '\r' per line is dropped, so "a\r\nb\n"
// gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool sodium_ready() {
  // A function-local static, so sodium_init runs once, even when the first calls come at the same
  // time.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::variant<PublicKey, std::string> parse_public_key(std::string_view setting) {
  if (!sodium_ready()) return std::string("the signature library could not start");
  auto file = from_base64(setting);
  if (!file) return std::string("the update key is not Base64");
  const std::string text(file->begin(), file->end());
  auto lines = lines_of(text);
  if (lines.size() < 2) return std::string("the update key is not a minisign public key");
  auto body = from_base64(lines[1]);
  // The 42 bytes are a 2-byte marker, the 8-byte key id at offset 2 and the 32-byte key at offset
  // 10.
  if (!body || body->size() != 42 || (*body)[0] != 'E' || (*body)[1] != 'd') {
    return std::string("the update key is not a minisign Ed25519 public key");
  }
  PublicKey key;
  std::memcpy(key.key_id.data(), body->data() + 2, 8);
  std::memcpy(key.key.data(), body->data() + 10, 32);
  return key;
}

std::optional<std::string> verify_file(const PublicKey& key, std::string_view signature,
                                       const std::filesystem::path& file) {
  if (!sodium_ready()) return "the signature library could not start";
  if (signature.size() > kMaxSignatureText) return "the signature is too long";
  auto decoded = from_base64(signature);
  if (!decoded) return "the signature is not Base64";
  const std::string text(decoded->begin(), decoded->end());
  auto lines = lines_of(text);
  // The first line, the untrusted comment, is never read, and lines past the fourth are ignored.
  if (lines.size() < 4) return "the signature is not a minisign signature";
  auto sig = from_base64(lines[1]);
  // The 74 bytes are a marker, the 8-byte key id and then the 64-byte file signature at offset 10.
  if (!sig || sig->size() != 74) return "the signature is not a minisign signature";
  if ((*sig)[0] != 'E' || (*sig)[1] != 'D') return "the signature is not a prehashed Ed25519 signature";
  if (std::memcmp(sig->data() + 2, key.key_id.data(), 8) != 0) return "the signature was made with another key";
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines[2].substr(0, kTrusted.size()) != kTrusted) return "the signature has no trusted comment";
  const std::string_view trusted = lines[2].substr(kTrusted.size());
  auto global = from_base64(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES) return "the signature's trusted comment is not signed";

  // The file's BLAKE2b-512, read in pieces so a large download never sits in memory.
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::ifstream in(file, std::ios::binary);
  if (!in) return "the downloaded file could not be read";
  std::vector<char> buffer(64 * 1024);
  // A last short read sets the fail state but still reports its bytes in gcount, so they are
  // hashed before the loop stops; bad() then tells a read error apart from the ordinary end of
  // file.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = in.gcount();
    if (got > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(got));
    }
  }
  if (in.bad()) return "the downloaded file could not be read";
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());

  const unsigned char* file_signature = sig->data() + 10;
  if (crypto_sign_verify_detached(file_signature, digest.data(), digest.size(), key.key.data()) != 0) {
    return "the signature does not match the downloaded file";
  }
  // This binds the comment to the file signature: a changed trusted comment fails here even when
  // the file itself verified.
  std::vector<unsigned char> signed_comment(file_signature, file_signature + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), trusted.begin(), trusted.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(), key.key.data()) != 0) {
    return "the signature's trusted comment was changed";
  }
  return std::nullopt;
}

}  // namespace zub::shell::updater
