// Runs inside with_keyring.sh: a private D-Bus session whose Secret Service is a keyring with the
// password "pw", and private XDG folders. The test locks the keyring before Orvane starts and
// unlocks it later, as a login does when Orvane starts first.
#include "facilities/page_facilities.h"
#include "support/main_loop_queue.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using orvane::testing::MainLoopQueue;

constexpr const char* app_id = "app.orvane.unlocktest";

// Runs a shell command and returns what it printed; `input` goes to its standard input.
std::string shell(const std::string& command, const std::string& input = "")
{
    std::string out;
    if (input.empty()) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
            out += buffer;
    } else {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "w"), ::pclose);
        std::fputs(input.c_str(), pipe.get());
    }
    return out;
}

std::string keyring_secret(const std::string& key)
{
    return shell(std::string("secret-tool lookup xdg:schema ") + app_id + " key " + key);
}

void store_in_keyring(const std::string& key, const std::string& secret)
{
    shell(std::string("secret-tool store --label=test xdg:schema ") + app_id + " key " + key, secret);
}

std::string default_collection()
{
    std::string alias =
        shell("gdbus call --session --dest org.freedesktop.secrets --object-path "
              "/org/freedesktop/secrets --method org.freedesktop.Secret.Service.ReadAlias default");
    auto begin = alias.find('\'') + 1;
    return alias.substr(begin, alias.find('\'', begin) - begin);
}

void lock_keyring()
{
    shell(
        "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets --method "
        "org.freedesktop.Secret.Service.Lock \"[objectpath '" +
        default_collection() + "']\"");
}

// What the desktop does at login: the daemon takes over with the keyring's password, unlocked.
void unlock_keyring()
{
    shell("gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1", "pw");
}

bool keyring_locked()
{
    return shell("gdbus call --session --dest org.freedesktop.secrets --object-path " + default_collection() +
                 " --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked")
               .find("true") != std::string::npos;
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

// Waits for `done` to hold, asking again every 50 ms for at most 20 s.
bool eventually(const std::function<bool()>& done)
{
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms))
        if (done())
            return true;
    return false;
}

using Answer = std::shared_ptr<std::optional<BridgeAnswer>>;

TEST(KeyringUnlock, TheSessionIsReadOnceTheKeyringUnlocksAndNoTokenReachesAFile)
{
    const std::filesystem::path data = g_get_user_data_dir();
    store_in_keyring("accessToken", "stored-access");
    store_in_keyring("refreshToken", "stored-refresh");
    test::write_text(data / app_id / "auth.json", R"({"email": "rider@example.com"})");
    lock_keyring();
    ASSERT_TRUE(keyring_locked());

    AppConfig config;
    config.identity.app_id = app_id;
    MainLoopQueue main_loop;
    PageFacilities facilities(config, [&](std::function<void()> task) { main_loop.post(std::move(task)); },
                              {});
    CommandRegistry plugins;
    facilities.add_plugins(plugins);
    auto invoke = [&](const std::string& command, json args) {
        auto answer = std::make_shared<std::optional<BridgeAnswer>>();
        BridgeReply reply = [answer](BridgeAnswer a) { *answer = std::move(a); };
        EXPECT_TRUE(plugins.contains(command)) << command;
        plugins.dispatch({"settings", command, std::move(args)}, reply);
        return answer;
    };
    auto value = [](const Answer& answer) {
        return *answer && std::holds_alternative<json>(**answer) ? std::get<json>(**answer) : json("<none>");
    };
    const json file = {{"name", "auth.json"}};

    // The page reads the session at start, and a sign-in saves a new refresh token, while locked.
    Answer loaded = invoke("plugin:store|load", file);
    Answer access = invoke("plugin:store|get", {{"name", "auth.json"}, {"key", "accessToken"}});
    invoke("plugin:store|set",
           {{"name", "auth.json"}, {"key", "refreshToken"}, {"value", "signed-in-refresh"}});
    Answer saved = invoke("plugin:store|save", file);
    EXPECT_FALSE(*access) << "answered while the keyring is locked";
    EXPECT_EQ(all_file_contents(data).find("signed-in"), std::string::npos);

    unlock_keyring();
    ASSERT_TRUE(main_loop.run_until([&] { return saved->has_value(); })) << "no answer after the unlock";
    EXPECT_EQ(value(loaded), nullptr);
    EXPECT_EQ(value(access), "stored-access");
    EXPECT_EQ(value(saved), nullptr);
    EXPECT_TRUE(eventually([] { return keyring_secret("refreshToken") == "signed-in-refresh"; }));
    EXPECT_EQ(keyring_secret("accessToken"), "stored-access");

    const std::string files = all_file_contents(data);
    EXPECT_EQ(files.find("stored-"), std::string::npos);
    EXPECT_EQ(files.find("signed-in"), std::string::npos);
    EXPECT_NE(files.find("rider@example.com"), std::string::npos);
}

} // namespace
} // namespace orvane
