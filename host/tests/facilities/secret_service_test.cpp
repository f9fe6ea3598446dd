// Runs inside with_keyring.sh: a private D-Bus session whose Secret Service is an unlocked
// keyring, and private XDG folders.
#include "facilities/secret_service_vault.h"
#include "facilities/store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace orvane {
namespace {

using nlohmann::json;

// The vault is built with this id and secret-tool searches for it as the schema name, so both must
// use the same one.
constexpr const char* app_id = "app.orvane.test";

// What `secret-tool` finds for a key, as an outside program sees the keyring.
std::string secret_tool_lookup(const std::string& key)
{
    std::string command = std::string("secret-tool lookup xdg:schema ") + app_id + " key " + key;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[256];
    // fgets takes up to 255 characters at a time, so a longer secret is put together over several
    // rounds. When nothing is printed the result is an empty string, which the tests read as an
    // absent key.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// Every byte of every file below `folder`, as one string.
std::string all_file_contents(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            all += test::read_text(entry.path());
    return all;
}

class SecretServiceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so without a usable
        // keyring each test fails here with this message.
        ASSERT_TRUE(vault.available()) << "no unlocked Secret Service in this session";
        // The keyring is shared by all tests of the session, unlike the folder, so tokens left by
        // an earlier test are removed first.
        vault.erase("accessToken");
        vault.erase("refreshToken");
    }

    test::TempFolder temp;
    std::filesystem::path folder = temp / "data";
    SecretServiceVault vault{app_id};
};

TEST_F(SecretServiceTest, TokensAreInTheKeyringAndInNoFile)
{
    Store store(folder, &vault);
    store.set("auth.json", "accessToken", "access-secret-1");
    store.set("auth.json", "refreshToken", "refresh-secret-1");
    store.set("auth.json", "email", "rider@example.com");
    store.save("auth.json");

    EXPECT_EQ(secret_tool_lookup("accessToken"), "access-secret-1");
    EXPECT_EQ(secret_tool_lookup("refreshToken"), "refresh-secret-1");
    const std::string files = all_file_contents(temp.path());
    // Both token values end in `secret-1`, so one search covers the two.
    EXPECT_EQ(files.find("secret-1"), std::string::npos);
    // Finding the email proves that the saved file was among those searched. Without it, an empty
    // folder would pass the check above.
    EXPECT_NE(files.find("rider@example.com"), std::string::npos);

    // A second Store has nothing in memory, so it has to bring the file and the keyring together
    // again.
    Store next_start(folder, &vault);
    EXPECT_EQ(next_start.get("auth.json", "accessToken"), "access-secret-1");
    EXPECT_EQ(next_start.get("auth.json", "email"), "rider@example.com");
}

TEST_F(SecretServiceTest, PlaintextSessionIsMovedIntoTheKeyring)
{
    test::write_text(
        folder / "auth.json",
        R"({"accessToken": "old-access", "refreshToken": "old-refresh", "email": "e@example.com"})");
    Store store(folder, &vault);
    // Loading is enough to move the tokens; no save() is called in this test.
    store.load("auth.json");

    EXPECT_EQ(secret_tool_lookup("accessToken"), "old-access");
    EXPECT_EQ(secret_tool_lookup("refreshToken"), "old-refresh");
    // Both old tokens begin with `old-`, so this shows that the file was rewritten without either
    // of them.
    EXPECT_EQ(all_file_contents(temp.path()).find("old-"), std::string::npos);
    EXPECT_EQ(store.get("auth.json", "refreshToken"), "old-refresh");
}

TEST_F(SecretServiceTest, SigningOutClearsTheKeyring)
{
    Store store(folder, &vault);
    store.set("auth.json", "accessToken", "a");
    store.set("auth.json", "refreshToken", "r");
    // This first save puts both tokens in the keyring, so that clearing has something to remove.
    store.save("auth.json");
    store.clear("auth.json");
    store.save("auth.json");
    // One token is checked from outside and the other through the vault: empty output and nullopt
    // both mean that it is gone.
    EXPECT_EQ(secret_tool_lookup("accessToken"), "");
    EXPECT_EQ(vault.lookup("refreshToken"), std::nullopt);
}

} // namespace
} // namespace orvane
