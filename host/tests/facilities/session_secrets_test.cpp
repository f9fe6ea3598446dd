/*
 * Checks how Store divides a session between auth.json and a SecretVault, with an in-memory vault
 * in place of the real keyring. Tokens go to the vault when it is available and accepts them, and
 * stay in the file otherwise, while the page reads one joined session in either case. A new Store
 * on the same folder and vault plays the next start of the program.
 */
#include "facilities/secret_service_vault.h"
#include "facilities/store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

using nlohmann::json;
using test::read_text;
using test::write_text;

// An in-memory vault that can be switched off or made to refuse writes.
class MemoryVault : public SecretVault {
  public:
    // False plays a session without a usable vault. Only available() looks at it; the other
    // methods go on working.
    bool running = true;
    // Makes store() fail while available() still answers true, so the two kinds of failure can be
    // tested apart.
    bool refuses = false;
    // std::less<> lets find() take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> secrets;

    bool available() override { return running; }
    std::optional<std::string> lookup(std::string_view key) override
    {
        auto it = secrets.find(key);
        return it == secrets.end() ? std::nullopt : std::optional(it->second);
    }
    bool store(std::string_view key, std::string_view secret) override
    {
        if (refuses)
            return false;
        secrets.insert_or_assign(std::string(key), std::string(secret));
        return true;
    }
    bool erase(std::string_view key) override
    {
        // Erasing a key that is not there also counts as success.
        secrets.erase(std::string(key));
        return true;
    }
};

class SessionSecretsTest : public ::testing::Test {
  protected:
    void save_session(Store& store)
    {
        store.set("auth.json", "accessToken", "access-1");
        store.set("auth.json", "refreshToken", "refresh-1");
        store.set("auth.json", "email", "rider@example.com");
        store.save("auth.json");
    }
    // Reads the file itself, past any Store, so a test sees what was really written.
    json on_disk() { return json::parse(read_text(folder / "auth.json")); }

    test::TempFolder temp;
    std::filesystem::path folder = temp / "data";
    // Stores are given a pointer to this vault, so it has to outlive them. As a fixture member it
    // does.
    MemoryVault vault;
};

TEST_F(SessionSecretsTest, TokensLiveInTheVaultAndThePageSeesOneSession)
{
    Store store(folder, &vault);
    save_session(store);
    EXPECT_EQ(on_disk(), json({{"email", "rider@example.com"}}));
    EXPECT_EQ(vault.secrets.at("accessToken"), "access-1");
    EXPECT_EQ(vault.secrets.at("refreshToken"), "refresh-1");

    Store fresh(folder, &vault);
    EXPECT_EQ(fresh.get("auth.json", "accessToken"), "access-1");
    // JSON arrays compare in order, so the keys from both places must come back as one sorted
    // list.
    EXPECT_EQ(fresh.keys("auth.json"), json({"accessToken", "email", "refreshToken"}));

    // Signing out empties the session in both places.
    fresh.remove("auth.json", "accessToken");
    fresh.remove("auth.json", "refreshToken");
    fresh.save("auth.json");
    EXPECT_TRUE(vault.secrets.empty());
    EXPECT_FALSE(Store(folder, &vault).has("auth.json", "accessToken"));
}

TEST_F(SessionSecretsTest, OtherFilesNeverReachTheVault)
{
    Store store(folder, &vault);
    // The key has the name of a session token, but the file is not auth.json, and the file
    // decides.
    store.set("hud-prefs.json", "accessToken", "not-a-session");
    store.save("hud-prefs.json");
    EXPECT_TRUE(vault.secrets.empty());
    EXPECT_EQ(json::parse(read_text(folder / "hud-prefs.json")), json({{"accessToken", "not-a-session"}}));
}

TEST_F(SessionSecretsTest, WithoutAVaultTheTokensStayInTheUserOnlyFile)
{
    // No vault at all and a vault that says it is unavailable must lead to the same result.
    for (bool vault_given : {false, true}) {
        vault.running = false;
        Store store(folder, vault_given ? &vault : nullptr);
        save_session(store);
        EXPECT_EQ(on_disk()["accessToken"], "access-1");
        // Mode 0600 lets only the owner read and write the file, which matters here because it
        // holds the tokens.
        EXPECT_EQ(test::mode_of(folder / "auth.json"), 0600u);
        EXPECT_TRUE(vault.secrets.empty());
    }
}

TEST_F(SessionSecretsTest, PlaintextSessionMovesIntoTheVaultOnFirstLoad)
{
    write_text(folder / "auth.json",
               R"({"accessToken": "old-access", "refreshToken": "old-refresh", "email": "e@example.com"})");
    Store store(folder, &vault);
    store.load("auth.json");
    // load() has already rewritten the file, without a save() from the test.
    EXPECT_EQ(on_disk(), json({{"email", "e@example.com"}}));
    EXPECT_EQ(vault.secrets.at("accessToken"), "old-access");
    EXPECT_EQ(store.get("auth.json", "refreshToken"), "old-refresh");
    EXPECT_EQ(test::mode_of(folder / "auth.json"), 0600u);
}

TEST_F(SessionSecretsTest, RefusedTokensAreKeptInTheFile)
{
    // The vault still counts as available, so Store learns of the refusal only from the false that
    // store() returns.
    vault.refuses = true;
    write_text(folder / "auth.json", R"({"accessToken": "a", "refreshToken": "r"})");
    Store store(folder, &vault);
    // The move into the vault failed, and the old token must still be readable afterwards.
    EXPECT_EQ(store.get("auth.json", "accessToken"), "a");
    save_session(store);
    // The file now holds `access-1` in place of `a`, so new tokens are kept there too and not only
    // the ones it began with.
    EXPECT_EQ(on_disk()["accessToken"], "access-1");
    EXPECT_EQ(on_disk()["refreshToken"], "refresh-1");
}

TEST(SecretServiceVault, UnavailableWithoutASessionBus)
{
    // Set before anything in this process reaches the session bus, which is then cached.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-bus", 1);
    SecretServiceVault vault("app.orvane.test");
    // A missing bus shows up as a false answer here, not as an exception from the constructor.
    EXPECT_FALSE(vault.available());
}

} // namespace
} // namespace orvane
