/*
 * Produces minisign-style key and signature files with libsodium. A signer starts out with a
 * random key id and key pair, which fromKeyFile either replaces with the pair stored in a JSON
 * file or saves there for later runs. The key id goes into both the public key file and the
 * signatures, so that a verifier can match them. The output methods only read the keys.
 */
#include "release/release_signer.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace ridesim {
namespace {

std::string bytes(const unsigned char* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<unsigned char> base64Decode(const std::string& text)
{
    // Decoded data is never longer than its Base64 text, so the text size is a sufficient upper
    // bound.
    std::vector<unsigned char> out(text.size());
    std::size_t length = 0;
    // Newlines are skipped. With no end pointer passed, libsodium also reports failure when text
    // is left over after the Base64 part.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), "\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        throw std::runtime_error("bad Base64 text");
    out.resize(length);
    return out;
}

} // namespace

std::string base64Encode(std::string_view data)
{
    // The encoded length includes a terminating NUL, which the resize below cuts off: 3 bytes need
    // room for 5 characters and give 4.
    std::string out(sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                      data.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

ReleaseSigner::ReleaseSigner()
{
    // Must come before the random and key calls. A repeated call returns 1, not a negative number,
    // so further signers pass.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
    randombytes_buf(keyId_.data(), keyId_.size());
    crypto_sign_keypair(publicKey_.data(), secretKey_.data());
}

ReleaseSigner ReleaseSigner::fromKeyFile(const std::filesystem::path& keyFile)
{
    // Initialises libsodium and makes the fresh pair that is saved below if the file cannot be
    // opened.
    ReleaseSigner signer;
    std::ifstream in(keyFile);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, bad JSON gives a discarded value that is not an object, so it ends
        // in the same error as missing keys.
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (!doc.is_object() || !doc.contains("keyId") || !doc.contains("secretKey"))
            throw std::runtime_error(keyFile.string() + ": not a ride-sim signing key file");
        auto id = base64Decode(doc["keyId"].get<std::string>());
        auto secret = base64Decode(doc["secretKey"].get<std::string>());
        // The copies below go into fixed arrays, so the sizes must match exactly: 8 bytes for the
        // id and 64 for the secret key.
        if (id.size() != signer.keyId_.size() || secret.size() != signer.secretKey_.size())
            throw std::runtime_error(keyFile.string() + ": signing key has the wrong size");
        std::copy(id.begin(), id.end(), signer.keyId_.begin());
        std::copy(secret.begin(), secret.end(), signer.secretKey_.begin());
        // The public key is derived from the secret one, which is why the file does not store it.
        crypto_sign_ed25519_sk_to_pk(signer.publicKey_.data(), signer.secretKey_.data());
        return signer;
    }
    nlohmann::json doc = {
        {"keyId", base64Encode(bytes(signer.keyId_.data(), signer.keyId_.size()))},
        {"secretKey", base64Encode(bytes(signer.secretKey_.data(), signer.secretKey_.size()))}};
    std::string tmp = keyFile.string() + ".tmp";
    // Masks the group and other bits, so a newly created file gets 0600. The mask belongs to the
    // whole process, hence it is put back on the failing path too.
    mode_t old = umask(077);
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << doc.dump() << "\n";
        if (!out) {
            umask(old);
            throw std::runtime_error(keyFile.string() + ": cannot write the signing key");
        }
    }
    umask(old);
    // Runs after the stream's scope has ended, so the text is flushed and the file closed before
    // it takes its final name.
    std::filesystem::rename(tmp, keyFile);
    return signer;
}

std::string ReleaseSigner::keyIdHex() const
{
    // minisign prints the id as a little-endian 64-bit number.
    char hex[17];
    // Each call writes two digits and a NUL that the next one overwrites; the last NUL fills
    // hex[16]. Id bytes 01 00 00 00 00 00 00 00 print as 0000000000000001.
    for (int k = 0; k < 8; ++k)
        std::snprintf(hex + 2 * k, 3, "%02X", keyId_[7 - k]);
    return std::string(hex, 16);
}

std::string ReleaseSigner::publicKeyFile() const
{
    // 2 + 8 + 32 = 42 bytes, which encode to 56 characters without padding.
    std::string blob =
        "Ed" + bytes(keyId_.data(), keyId_.size()) + bytes(publicKey_.data(), publicKey_.size());
    return "untrusted comment: minisign public key " + keyIdHex() + "\n" + base64Encode(blob) + "\n";
}

std::string ReleaseSigner::publicKeyBase64() const
{
    return base64Encode(publicKeyFile());
}

std::string ReleaseSigner::signatureFile(std::string_view data, std::string_view trustedComment) const
{
    // The signature covers this 64-byte BLAKE2b digest, not the data itself; the "ED" tag below
    // tells a verifier to hash first.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, digest, sizeof digest, secretKey_.data());

    // The second signature binds the comment to the first one, so neither can be exchanged alone.
    // The comment must be a single line, because the file is read line by line.
    std::string global = bytes(signature, sizeof signature) + std::string(trustedComment);
    unsigned char globalSignature[crypto_sign_BYTES];
    crypto_sign_detached(globalSignature, nullptr, reinterpret_cast<const unsigned char*>(global.data()),
                         global.size(), secretKey_.data());

    std::string blob = "ED" + bytes(keyId_.data(), keyId_.size()) + bytes(signature, sizeof signature);
    return "untrusted comment: signature from ride-sim secret key\n" + base64Encode(blob) + "\n" +
           "trusted comment: " + std::string(trustedComment) + "\n" +
           base64Encode(bytes(globalSignature, sizeof globalSignature)) + "\n";
}

} // namespace ridesim
