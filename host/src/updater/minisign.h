#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orvane::updater {

using KeyId = std::array<std::uint8_t, 8>;

// A minisign public key: algorithm "Ed", key id and Ed25519 key.
struct MinisignPublicKey {
    KeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

// A detached minisign signature: over the data itself (legacy "Ed") or over its BLAKE2b-512
// hash (prehashed "ED"), plus the global signature binding the trusted comment to it.
struct MinisignSignature {
    bool prehashed = false;
    KeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

// Both readers take the Base64 text of the whole file (comment line included), the way the
// packaged key and the feed's `signature` carry them. They throw UpdaterError on bad input.
MinisignPublicKey parse_minisign_public_key(std::string_view base64_key_file);
MinisignSignature parse_minisign_signature(std::string_view base64_signature_file);

// Throws UpdaterError unless `signature` was made over `data` by `key`.
void verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                     std::span<const std::uint8_t> data);

// The same for the contents of a file, read in pieces when the signature is prehashed.
void verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& file);

// Hex form of a key id, as minisign prints it (most significant byte first).
std::string key_id_hex(const KeyId& id);

} // namespace orvane::updater
