/*
 * Reads minisign key and signature files and checks Ed25519 signatures with libsodium. The parsers
 * undo two layers of Base64: one around the whole text file, and one around the binary records on
 * its lines. Both verify functions then follow the same order: check_key_id, which also
 * initialises libsodium, then the choice of message (the data or its hash), then verify_message,
 * which checks two signatures. Success returns nothing, and a mismatch throws UpdaterError.
 */
#include "updater/minisign.h"

#include "updater/updater_error.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace orvane::updater {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

void ensure_sodium()
{
    // sodium_init returns 1 when the library is already initialised, so repeated calls pass and
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw UpdaterError("the signature library could not be initialised");
}

// Decodes `text`, skipping white space; `what` names the input in the error.
std::vector<std::uint8_t> base64_decode(std::string_view text, std::string_view what)
{
    // Four characters carry three bytes, and the extra 3 covers rounding: a 42-byte key record is
    // 56 characters long and gets a buffer of 45, cut to 42 afterwards.
    std::vector<std::uint8_t> out(text.size() * 3 / 4 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Because `end` is passed, libsodium can succeed after stopping at a foreign character.
    // Comparing `end` with the end of the text is what refuses trailing garbage.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        throw UpdaterError(std::string(what) + " is not valid Base64");
    out.resize(length);
    return out;
}

// The lines of a decoded key or signature file, without line ends.
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Steps over the line feed. A final line feed adds no empty line, so "a\nb\n" and "a\nb"
        // both give two lines.
        start = end + 1;
    }
    return lines;
}

// Copies N bytes starting at `at` without a bounds check, so callers must first make sure that
// `from` holds at least at + N bytes.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& to, const std::vector<std::uint8_t>& from, std::size_t at)
{
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), N, to.begin());
}

} // namespace

MinisignPublicKey parse_minisign_public_key(std::string_view base64_key_file)
{
    if (base64_key_file.empty())
        throw UpdaterError("no updater public key is packaged");
    auto lines = lines_of(base64_decode(base64_key_file, "the updater public key"));
    if (lines.size() < 2 || !lines[0].starts_with(untrusted_prefix))
        throw UpdaterError("the updater public key is not a minisign public key file");
    auto raw = base64_decode(lines[1], "the updater public key");
    // The record is two algorithm letters, an 8-byte key id and the 32-byte key, 42 bytes in all.
    // This exact size check is what makes the copies from offsets 2 and 10 below valid.
    if (raw.size() != 2 + 8 + 32 || raw[0] != 'E' || raw[1] != 'd')
        throw UpdaterError("the updater public key is not an Ed25519 minisign key");
    MinisignPublicKey key;
    copy_into(key.key_id, raw, 2);
    copy_into(key.key, raw, 10);
    return key;
}

MinisignSignature parse_minisign_signature(std::string_view base64_signature_file)
{
    auto lines = lines_of(base64_decode(base64_signature_file, "the update signature"));
    // The four lines are the untrusted comment, the signature record, the trusted comment and the
    // global signature. Further lines are ignored.
    if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix))
        throw UpdaterError("the update signature is not a minisign signature file");
    auto raw = base64_decode(lines[1], "the update signature");
    // Same layout as the key record but with a 64-byte signature, 74 bytes in all. The second
    // letter tells whether the data ('d') or its hash ('D') was signed.
    if (raw.size() != 2 + 8 + 64 || raw[0] != 'E' || (raw[1] != 'd' && raw[1] != 'D'))
        throw UpdaterError("the update signature uses an unsupported algorithm");
    auto global = base64_decode(lines[3], "the update signature");
    if (global.size() != 64)
        throw UpdaterError("the update signature's trusted comment signature is malformed");

    MinisignSignature signature;
    signature.prehashed = raw[1] == 'D';
    copy_into(signature.key_id, raw, 2);
    copy_into(signature.signature, raw, 10);
    // The prefix is not part of what the global signature covers, so the comment is kept without
    // it and otherwise unchanged.
    signature.trusted_comment = lines[2].substr(trusted_prefix.size());
    copy_into(signature.global_signature, global, 0);
    return signature;
}

namespace {

// Tells a wrong key apart from damaged data. The id itself is covered by neither signature, so a
// match proves nothing until verify_message has run. This must be called first, since it also
// initialises libsodium.
void check_key_id(const MinisignPublicKey& key, const MinisignSignature& signature)
{
    ensure_sodium();
    if (signature.key_id != key.key_id)
        throw UpdaterError("the update was signed with another key (key id " + key_id_hex(signature.key_id) +
                           ", expected " + key_id_hex(key.key_id) + ")");
}

// `message` is the data itself, or its BLAKE2b-512 hash for a prehashed signature.
void verify_message(const MinisignPublicKey& key, const MinisignSignature& signature,
                    std::span<const std::uint8_t> message)
{
    if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(),
                                    key.key.data()) != 0)
        throw UpdaterError("the update's signature does not match its contents");

    // The global signature covers the signature and the trusted comment together.
    std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
    // The order matters: the 64 signature bytes come first and the comment follows directly, with
    // no separator.
    global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                          signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                    global_message.size(), key.key.data()) != 0)
        throw UpdaterError("the update signature's trusted comment does not verify");
}

} // namespace

void verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                     std::span<const std::uint8_t> data)
{
    check_key_id(key, signature);
    // Declared outside the branch because `message` may point into it until verify_message
    // returns. Its 64 bytes are the BLAKE2b-512 length.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    std::span<const std::uint8_t> message = data;
    if (signature.prehashed) {
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        message = digest;
    }
    verify_message(key, signature, message);
}

void verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                          const std::filesystem::path& file)
{
    check_key_id(key, signature);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw UpdaterError("the downloaded update cannot be read");
    // A legacy signature is checked over the whole message in one call, so the file has to be held
    // in memory.
    if (!signature.prehashed) {
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        verify_message(key, signature, data);
        return;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> block(64 * 1024);
    // The last, short read sets the stream's fail state but still delivers bytes, hence the gcount
    // test. A file of 100000 bytes is hashed as 65536 and then 34464, and the next read yields 0
    // and ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    // Reaching the end of the file also stops the loop; only bad() marks a real read error, which
    // must not be taken for a shorter file.
    if (in.bad())
        throw UpdaterError("the downloaded update cannot be read");
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    verify_message(key, signature, digest);
}

std::string key_id_hex(const KeyId& id)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The id is stored with its least significant byte first, so it is walked backwards: bytes 01
    // 02 03 04 05 06 07 08 print as 0807060504030201.
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        out += hex[*it >> 4];
        out += hex[*it & 15];
    }
    return out;
}

} // namespace orvane::updater
