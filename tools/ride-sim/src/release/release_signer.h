#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace ridesim {

// Ed25519 release signing in minisign's key and signature formats.
class ReleaseSigner {
  public:
    // A fresh key pair.
    ReleaseSigner();
    // The key pair kept in `keyFile`; the file is created (mode 0600) with a fresh pair when missing.
    static ReleaseSigner fromKeyFile(const std::filesystem::path& keyFile);

    // The two-line public key file ("untrusted comment: …" and the key line).
    std::string publicKeyFile() const;
    // The public key file as one Base64 text, the form in which the product packages it.
    std::string publicKeyBase64() const;
    // The detached signature file (prehashed Ed25519 with a signed trusted comment) for `data`.
    std::string signatureFile(std::string_view data, std::string_view trustedComment) const;
    // Hex form of the key id, as minisign prints it.
    std::string keyIdHex() const;

  private:
    std::array<unsigned char, 8> keyId_{};
    std::array<unsigned char, 32> publicKey_{};
    std::array<unsigned char, 64> secretKey_{};
};

std::string base64Encode(std::string_view bytes);

} // namespace ridesim
