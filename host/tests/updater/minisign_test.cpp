/*
 * Checks minisign verification from two sides: against files made by TestSigner, and against the
 * minisign command line tool when it is installed. Most checks go through verify, which turns
 * success or an UpdaterError into one string, so that a test can state the exact reason for a
 * refusal. Keys and signatures are passed as the Base64 of a whole minisign file, which itself
 * contains Base64 lines; tests that exchange files with the tool add or remove that outer layer.
 */
#include "updater/minisign.h"
#include "updater/updater_error.h"

#include "test_archive.h"
#include "test_signer.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <cstdlib>
#include <span>

using namespace orvane::updater;

namespace {

// The span points into the text and copies nothing, so the text must outlive it.
std::span<const std::uint8_t> bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The failure message of verifying `signature` over `data` with `key`, or "verified".
std::string verify(const std::string& key, const std::string& signature, std::string_view data)
{
    // Parsing happens inside the try as well, so malformed keys and signatures are reported the
    // same way as failed verification.
    try {
        verify_minisign(parse_minisign_public_key(key), parse_minisign_signature(signature), bytes(data));
        return "verified";
    } catch (const UpdaterError& e) {
        return e.what();
    }
}

// Base64 of a signature file whose trusted comment was changed after signing.
std::string with_trusted_comment(const std::string& signature_base64, const std::string& comment)
{
    // Decoded data is shorter than its Base64 text, so a buffer of the encoded size is large
    // enough; length then gives the part that was really filled.
    std::vector<std::uint8_t> file(signature_base64.size());
    std::size_t length = 0;
    sodium_base642bin(file.data(), file.size(), signature_base64.data(), signature_base64.size(), nullptr,
                      &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    std::string text(file.begin(), file.begin() + static_cast<long>(length));
    // The search starts at the first line break because "untrusted comment: " on the first line
    // also contains the searched text. The 17 skips the length of "trusted comment: ", so only the
    // comment itself is replaced and both signatures stay as they were.
    auto start = text.find("trusted comment: ", text.find('\n')) + 17;
    text.replace(start, text.find('\n', start) - start, comment);
    return base64(text);
}

} // namespace

TEST(Minisign, VerifiesPrehashedAndLegacySignatures)
{
    TestSigner signer;
    for (bool prehashed : {true, false})
        EXPECT_EQ(verify(signer.public_key_base64(), signer.sign_base64("release bytes", prehashed),
                         "release bytes"),
                  "verified")
            << (prehashed ? "prehashed" : "legacy");
}

TEST(Minisign, RefusesWhatTheKeyDidNotSign)
{
    TestSigner signer, other;
    auto key = signer.public_key_base64();
    auto good = signer.sign_base64("release bytes");

    EXPECT_EQ(verify(key, good, "release bytez"), "the update's signature does not match its contents");
    // The legacy form signs the data itself instead of its hash, so it gets its own check with
    // shortened data.
    EXPECT_EQ(verify(key, signer.sign_base64("release bytes", false), "release"),
              "the update's signature does not match its contents");
    // Another key under the same id: the id matches, the signature does not.
    EXPECT_EQ(verify(key, other.with_key_id_of(signer).sign_base64("release bytes"), "release bytes"),
              "the update's signature does not match its contents");
    // The data signature still matches here. What fails is the second signature, which covers the
    // first signature together with the trusted comment.
    EXPECT_EQ(verify(key, with_trusted_comment(good, "timestamp:1"), "release bytes"),
              "the update signature's trusted comment does not verify");
    // This signer has its own key id, so the refusal names another key instead of a signature
    // mismatch.
    EXPECT_TRUE(verify(key, other.sign_base64("release bytes"), "release bytes")
                    .starts_with("the update was signed with another key"));
}

TEST(Minisign, RefusesMalformedKeysAndSignatures)
{
    TestSigner signer;
    auto key = signer.public_key_base64();
    auto signature = signer.sign_base64("x");
    // The third key lacks the comment line, so its text has one line instead of two. The fourth
    // has both lines, but its eight Base64 characters hold only 6 bytes, where a key needs 2 + 8 +
    // 32 = 42.
    const std::pair<std::string, std::string> bad_keys[] = {
        {"", "no updater public key is packaged"},
        {"%%%", "the updater public key is not valid Base64"},
        {base64("RWRE6t8vm5o3DBvEFQwmRxjThW067qAzfbLM1MbOEwJBsQghojrLiRq+\n"),
         "the updater public key is not a minisign public key file"},
        {base64("untrusted comment: short\nRWRE6t8v\n"),
         "the updater public key is not an Ed25519 minisign key"},
    };
    for (const auto& [bad, message] : bad_keys)
        EXPECT_EQ(verify(bad, signature, "x"), message) << bad;

    // The first text ends after its comment line. The last has all four lines and so gets as far
    // as the algorithm check.
    const std::pair<std::string, std::string> bad_signatures[] = {
        {base64("untrusted comment: x\n"), "the update signature is not a minisign signature file"},
        {"not base64!", "the update signature is not valid Base64"},
        {base64("untrusted comment: x\nRWQAAAA=\ntrusted comment: t\nAAAA\n"),
         "the update signature uses an unsupported algorithm"},
    };
    for (const auto& [bad, message] : bad_signatures)
        EXPECT_EQ(verify(key, bad, "x"), message) << bad;
}

// The minisign tool and this verifier read each other's files.
class MinisignTool : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the tests below can
        // rely on the tool being there.
        if (std::system("command -v minisign >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "minisign is not installed";
    }
    int run(const std::string& command)
    {
        // The cd takes place in the shell started for this command, so the test process keeps its
        // own working folder. The result is 0 only if both the cd and the command succeed.
        return std::system(("cd " + dir.path().string() + " && " + command).c_str());
    }
    TempFolder dir;
};

TEST_F(MinisignTool, ItsSignaturesVerifyHere)
{
    // With -W the secret key has no password, so neither this command nor the signing below stops
    // at a prompt.
    ASSERT_EQ(run("minisign -G -W -p k.pub -s k.key >/dev/null"), 0);
    write_file(dir.path() / "release.tar.gz", "archive contents");
    ASSERT_EQ(run("minisign -S -s k.key -m release.tar.gz >/dev/null"), 0);
    // The -l option makes a legacy signature, and -x gives it its own file so that it does not
    // overwrite release.tar.gz.minisig.
    ASSERT_EQ(run("minisign -S -l -s k.key -x legacy.minisig -m release.tar.gz >/dev/null"), 0);

    auto key = base64(read_file(dir.path() / "k.pub"));
    EXPECT_EQ(key.size(), 152u); // the packaged key's length
    EXPECT_EQ(verify(key, base64(read_file(dir.path() / "release.tar.gz.minisig")), "archive contents"),
              "verified");
    EXPECT_EQ(verify(key, base64(read_file(dir.path() / "legacy.minisig")), "archive contents"), "verified");
    EXPECT_NE(verify(key, base64(read_file(dir.path() / "release.tar.gz.minisig")), "archive contentz"),
              "verified");
}

TEST_F(MinisignTool, VerifiesTheTestSignersFiles)
{
    TestSigner signer;
    write_file(dir.path() / "release.tar.gz", "archive contents");
    // Removes only the outer Base64 layer, giving the plain text file that the tool reads.
    auto decode = [](const std::string& b64) {
        std::vector<std::uint8_t> out(b64.size());
        std::size_t length = 0;
        sodium_base642bin(out.data(), out.size(), b64.data(), b64.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL);
        return std::string(out.begin(), out.begin() + static_cast<long>(length));
    };
    write_file(dir.path() / "k.pub", decode(signer.public_key_base64()));
    // Both rounds write the same signature file, the one the tool looks for by default beside
    // release.tar.gz.
    for (bool prehashed : {true, false}) {
        write_file(dir.path() / "release.tar.gz.minisig",
                   decode(signer.sign_base64("archive contents", prehashed)));
        EXPECT_EQ(run("minisign -Vq -p k.pub -m release.tar.gz"), 0) << (prehashed ? "prehashed" : "legacy");
    }
}

TEST(Minisign, ThePackagedReleaseKeyIsAMinisignKey)
{
    std::string_view packaged = PACKAGED_UPDATER_PUBLIC_KEY;
    if (packaged.empty())
        GTEST_SKIP() << "this build packages no updater public key";
    // 152 characters are 38 Base64 groups of four, which hold 112 to 114 bytes of key file text.
    EXPECT_EQ(packaged.size(), 152u);
    EXPECT_NO_THROW(parse_minisign_public_key(packaged));
}
