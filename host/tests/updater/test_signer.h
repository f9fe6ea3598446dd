#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Makes minisign key pairs and signatures with libsodium, in the file formats the packaged
// key and the release feed carry (Base64 of the whole key or signature file).
class TestSigner {
  public:
    TestSigner();

    // Base64 of "untrusted comment: ...\n<Base64 of Ed || key id || key>\n".
    std::string public_key_base64() const;

    // Base64 of the four-line signature file over `data`.
    std::string sign_base64(std::string_view data, bool prehashed = true,
                            std::string_view trusted_comment = "timestamp:1700000000") const;

    // The same key id with another key, or the same key with another id.
    TestSigner with_key_id_of(const TestSigner& other) const;

  private:
    std::uint8_t key_id_[8];
    std::uint8_t public_key_[32];
    std::uint8_t secret_key_[64];
};

std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(std::string_view text);
