/*
 * Tests the release signer from outside and through its files. One test signs an archive and lets
 * the `minisign` command judge the result, another decodes the packaged public key, and the last
 * creates a key file and loads it again. Files go into a `TempDir` that lives as long as the test.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "release/release_archive.h"
#include "release/release_signer.h"

#include "minisign_cli.h"

using namespace ridesim;
namespace fs = std::filesystem;

namespace {

// Creates a uniquely named directory and deletes it with its contents on destruction, also when an
// assertion leaves the test early.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("ride-sim-test-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(randombytes_random()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ReleaseSigner, MinisignAcceptsTheKeyAndSignatureAndRejectsTampering)
{
    // The command is an optional tool, so its absence skips the test instead of failing it.
    if (!minisignInstalled())
        GTEST_SKIP() << "minisign is not installed";
    ReleaseSigner signer;
    std::string archive = buildReleaseArchive("9.9.9");
    std::string signature = signer.signatureFile(archive, "timestamp:1\tfile:release.tar.gz");

    EXPECT_EQ(minisignVerify(signer.publicKeyFile(), signature, archive), "timestamp:1\tfile:release.tar.gz");
    // One added byte must break the signature. The next check keeps the data intact but uses the
    // key of a second, newly made signer, which must fail as well.
    EXPECT_EQ(minisignVerify(signer.publicKeyFile(), signature, archive + "x"), std::nullopt);
    EXPECT_EQ(minisignVerify(ReleaseSigner().publicKeyFile(), signature, archive), std::nullopt);
}

TEST(ReleaseSigner, PublicKeyIs152CharactersOfBase64OfTheKeyFile)
{
    ReleaseSigner signer;
    std::string packaged = signer.publicKeyBase64();
    EXPECT_EQ(packaged.size(), 152u);
    // Base64 text is longer than the bytes it stands for: 152 characters hold at most 114 bytes. A
    // buffer of the text's size is therefore large enough, and `length` gives the part in use.
    std::vector<unsigned char> decoded(packaged.size());
    std::size_t length = 0;
    ASSERT_EQ(sodium_base642bin(decoded.data(), decoded.size(), packaged.data(), packaged.size(), nullptr,
                                &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    std::string file(decoded.begin(), decoded.begin() + static_cast<long>(length));
    EXPECT_EQ(file, signer.publicKeyFile());
    EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key " + signer.keyIdHex() + "\n"));
}

TEST(ReleaseSigner, KeyFileIsPrivateAndKeepsTheSameKey)
{
    TempDir dir;
    fs::path keyFile = dir.path / "signing.key";
    // The first call finds no file and has to create one. The second call on the same path must
    // read that key back, hence the equal public keys.
    ReleaseSigner first = ReleaseSigner::fromKeyFile(keyFile);
    struct stat info {};
    ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    ReleaseSigner again = ReleaseSigner::fromKeyFile(keyFile);
    EXPECT_EQ(again.publicKeyFile(), first.publicKeyFile());

    // A damaged key file must raise an error rather than be replaced by a fresh key.
    write(keyFile, "garbage");
    EXPECT_THROW(ReleaseSigner::fromKeyFile(keyFile), std::runtime_error);
}
