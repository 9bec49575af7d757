#pragma once
// Minisign signatures with libsodium: the Ed25519 public key and the prehashed ("ED")
// signature over the BLAKE2b-512 of a file, plus the global signature that binds the trusted
// comment to it. Legacy unhashed signatures are refused.
//
//   auto key = parse_public_key(setting);            // the 152-character build setting
//   auto failure = verify_file(*key, signature, path);  // nullopt: verified

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zub::shell::updater {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The build setting: Base64 of the two-line minisign public key file. An error text when it
// is not one.
std::variant<PublicKey, std::string> parse_public_key(std::string_view setting);

// `signature` is the release's `signature` field: Base64 of the minisign signature file.
// nullopt when `file` verifies; otherwise why not.
std::optional<std::string> verify_file(const PublicKey& key, std::string_view signature,
                                       const std::filesystem::path& file);

}  // namespace zub::shell::updater
