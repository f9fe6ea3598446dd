/*
 * Makes minisign key and signature files with libsodium, so the tests can sign their own data
 * without the minisign tool. Each signer holds a random key pair and a random key id, and its
 * output is the Base64 of the complete file text.
 */
#include "test_signer.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <vector>

std::string base64(std::span<const std::uint8_t> bytes)
{
    // The encoded length includes a closing zero byte, which sodium_bin2base64 writes and the
    // resize below removes.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string base64(std::string_view text)
{
    return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TestSigner::TestSigner()
{
    // A result of 1 means that libsodium was already initialised, so only a negative value is a
    // failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium unavailable");
    crypto_sign_keypair(public_key_, secret_key_);
    randombytes_buf(key_id_, sizeof key_id_);
}

std::string TestSigner::public_key_base64() const
{
    // The key line holds 2 + 8 + 32 = 42 bytes: algorithm, key id and public key.
    std::vector<std::uint8_t> raw{'E', 'd'};
    raw.insert(raw.end(), key_id_, key_id_ + 8);
    raw.insert(raw.end(), public_key_, public_key_ + 32);
    return base64("untrusted comment: minisign public key for tests\n" + base64(raw) + "\n");
}

std::string TestSigner::sign_base64(std::string_view data, bool prehashed,
                                    std::string_view trusted_comment) const
{
    std::vector<std::uint8_t> message(data.begin(), data.end());
    if (prehashed) {
        // The prehashed form signs the 64-byte BLAKE2b hash instead of the data. The letter 'D' or
        // 'd' below tells the verifier which form was used.
        message.assign(crypto_generichash_BYTES_MAX, 0);
        crypto_generichash(message.data(), message.size(), reinterpret_cast<const std::uint8_t*>(data.data()),
                           data.size(), nullptr, 0);
    }
    std::uint8_t signature[64];
    crypto_sign_detached(signature, nullptr, message.data(), message.size(), secret_key_);

    std::vector<std::uint8_t> raw{'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    raw.insert(raw.end(), key_id_, key_id_ + 8);
    raw.insert(raw.end(), signature, signature + 64);

    // The second signature covers the first one followed by the trusted comment, so neither can be
    // changed or exchanged alone.
    std::vector<std::uint8_t> global_message(signature, signature + 64);
    global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
    std::uint8_t global[64];
    crypto_sign_detached(global, nullptr, global_message.data(), global_message.size(), secret_key_);

    return base64("untrusted comment: signature from a test key\n" + base64(raw) +
                  "\ntrusted comment: " + std::string(trusted_comment) + "\n" +
                  base64(std::span<const std::uint8_t>(global, 64)) + "\n");
}

TestSigner TestSigner::with_key_id_of(const TestSigner& other) const
{
    // The copy keeps its own key pair, so its signatures pass the id check of the other key but do
    // not verify with it.
    TestSigner copy = *this;
    std::memcpy(copy.key_id_, other.key_id_, sizeof key_id_);
    return copy;
}
