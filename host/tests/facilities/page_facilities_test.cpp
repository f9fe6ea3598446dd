/*
 * Drives the commands a page can call through the bridge (store, fetch, link opener, deep link,
 * autostart) and checks the answers each window gets. A test passes a command to invoke, which
 * dispatches it through the registry that PageFacilities filled and returns a slot for the answer.
 * Some answers land during the call, others only once the test runs tasks from the main loop
 * queue. Fetches go to a loopback server owned by the fixture, while the files of all tests lie in
 * one folder that lasts for the whole process.
 */
#include "core/bridge_access.h"
#include "facilities/page_facilities.h"
#include "support/loopback_http_server.h"
#include "support/main_loop_queue.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>

namespace orvane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using orvane::testing::MainLoopQueue;

// The desktop folders are read once per process, so every test shares one private set.
const test::TempFolder& desktop_folders()
{
    // Declared before `once`, whose initializer uses it. Both are built on the first call, and the
    // folder stays until the process ends.
    static test::TempFolder folder;
    static bool once = [] {
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-bus", 1); // no Secret Service
        // The value is of no interest: a static's initializer runs once, which makes the
        // environment changes happen once too.
        return true;
    }();
    (void)once;
    return folder;
}

// Each test gets a new server, queue, registry and PageFacilities, but files saved by an earlier
// test in the same process are still on disk under the shared folder.
class PageFacilitiesTest : public ::testing::Test {
  protected:
    PageFacilitiesTest()
    {
        // The members are built before this body runs, so `facilities` already exists when the
        // environment and the config fields are filled in. The plugins are added last, after both.
        desktop_folders();
        config.identity.app_id = "app.orvane.pagetest";
        config.deep_link_scheme = "orvane";
        // Makes the loopback server the service's address, so fetches to it go through while one
        // to another host is refused.
        config.service.api_base_url = server.base();
        facilities.add_plugins(plugins);
    }

    // Invokes a command; the answer lands in the returned slot, at once or once posted tasks run.
    std::shared_ptr<std::optional<BridgeAnswer>> invoke(const std::string& command, json args,
                                                        std::string window = "settings")
    {
        // The slot is shared between the caller and the reply, so an answer that comes late still
        // has somewhere to land even if the test has let go of its pointer.
        auto answer = std::make_shared<std::optional<BridgeAnswer>>();
        BridgeReply reply = [answer](BridgeAnswer a) { *answer = std::move(a); };
        // Holds for the HUD's refused commands as well: the registry knows them, and dispatch
        // answers "unknown command" because of the window that asked.
        EXPECT_TRUE(plugins.contains(command)) << command;
        plugins.dispatch({std::move(window), command, std::move(args)}, reply);
        return answer;
    }
    // Reads the slot straight after dispatch. A command that answers later gives an empty optional
    // here, which result and error turn into their placeholder texts.
    std::optional<BridgeAnswer> call(const std::string& command, json args) { return *invoke(command, args); }
    // The same, running posted tasks until the answer comes (the session file's answers wait for the
    // keyring).
    std::optional<BridgeAnswer> settled(const std::string& command, json args,
                                        std::string window = "settings")
    {
        auto answer = invoke(command, std::move(args), std::move(window));
        // A missing answer is recorded as a failure but does not end the test; the empty optional
        // is then returned.
        EXPECT_TRUE(main_loop.run_until([&] { return answer->has_value(); })) << command;
        return *answer;
    }

    // A missing answer or an error becomes a text that matches no expected value, so the
    // comparison fails readably instead of throwing. It differs from JSON null, which is the
    // proper answer of commands such as save.
    static json result(const std::optional<BridgeAnswer>& answer)
    {
        if (!answer || !std::holds_alternative<json>(*answer))
            return "<no result>";
        return std::get<json>(*answer);
    }
    // The counterpart of result for refused commands: a success or a missing answer reads as "<no
    // error>".
    static std::string error(const std::optional<BridgeAnswer>& answer)
    {
        if (!answer || !std::holds_alternative<BridgeError>(*answer))
            return "<no error>";
        return std::get<BridgeError>(*answer).message;
    }

    testing::LoopbackHttpServer server;
    AppConfig config;
    MainLoopQueue main_loop;
    // Declared after `config` and `main_loop`, which it uses, and so destroyed before them. The
    // last argument stands for the program's launch arguments, of which the first uses the scheme
    // set in the constructor.
    PageFacilities facilities{config,
                              [this](std::function<void()> task) { main_loop.post(std::move(task)); },
                              {"orvane://auth/callback?code=1", "--verbose"}};
    CommandRegistry plugins;
};

// Follows one preference through the bridge, then reads it back by two other ways: the host's own
// stored_hud_pref and the JSON file on disk.
TEST_F(PageFacilitiesTest, StoreOperationsThroughTheBridge)
{
    const json file = {{"name", "hud-prefs.json"}};
    EXPECT_EQ(result(call("plugin:store|load", file)), nullptr);
    EXPECT_EQ(
        result(call("plugin:store|set",
                    {{"name", "hud-prefs.json"}, {"key", "visibility"}, {"value", {{"power", false}}}})),
        nullptr);
    EXPECT_EQ(result(call("plugin:store|get", {{"name", "hud-prefs.json"}, {"key", "visibility"}})),
              json({{"power", false}}));
    EXPECT_EQ(result(call("plugin:store|save", file)), nullptr);
    EXPECT_EQ(facilities.stored_hud_pref(hud_prefs::visibility), json({{"power", false}}));
    EXPECT_EQ(json::parse(test::read_text(desktop_folders() / "data/app.orvane.pagetest/hud-prefs.json")),
              json({{"visibility", {{"power", false}}}}));
    // Delete answers whether the key was there; a later get of the missing key answers null rather
    // than an error.
    EXPECT_EQ(result(call("plugin:store|delete", {{"name", "hud-prefs.json"}, {"key", "visibility"}})), true);
    EXPECT_EQ(result(call("plugin:store|get", {{"name", "hud-prefs.json"}, {"key", "visibility"}})), nullptr);
}

TEST_F(PageFacilitiesTest, TheHostReadsAnUnreadableChoiceAsNoneAndStoresItsDisplayOrSaysWhyNot)
{
    const auto file = desktop_folders() / "data/app.orvane.pagetest/hud-prefs.json";
    // Replaces whatever an earlier test saved under this name in the shared folder.
    test::write_text(file, "{not json");
    EXPECT_EQ(facilities.stored_hud_pref(hud_prefs::hud_display), nullptr);

    // No separate save is needed on this path: the file itself is read on the next line and
    // already holds the value, and the broken text is gone.
    facilities.store_hud_display("HDMI-1");
    EXPECT_EQ(json::parse(test::read_text(file)), json({{"hudDisplay", "HDMI-1"}}));
    // 70,000 characters exceed the file's cap, so the call throws. The two checks after it show
    // that neither the remembered value nor the file changed.
    EXPECT_THROW(facilities.store_hud_display(std::string(70'000, 'x')), StoreError) << "over the file's cap";
    EXPECT_EQ(facilities.stored_hud_pref(hud_prefs::hud_display), "HDMI-1");
    EXPECT_EQ(json::parse(test::read_text(file)), json({{"hudDisplay", "HDMI-1"}}));
    // The folder outlives this test, so the stored display would otherwise be there for the next
    // one.
    std::filesystem::remove(file);
}

TEST_F(PageFacilitiesTest, BadArgumentsAreRejectedWithTheKeyAndCommand)
{
    // The session file's answers normally wait for the keyring, yet this one is read at once
    // through call: a missing argument is reported without that wait.
    EXPECT_EQ(error(call("plugin:store|get", {{"name", "auth.json"}})),
              "invalid argument `key` for command `plugin:store|get`: missing");
    // A failure inside the store has another form than a bad argument: the command is named first,
    // then the store's own message follows.
    EXPECT_EQ(error(call("plugin:store|load", {{"name", "../outside.json"}})),
              "command `plugin:store|load` failed: invalid store name \"../outside.json\"");
    // The header's value is the number 1, not a string. Only the mention of `headers` is checked,
    // not the full wording.
    EXPECT_NE(error(call("plugin:http|fetch", {{"requestId", 1u},
                                               {"method", "GET"},
                                               {"url", server.base()},
                                               {"headers", {{"X", 1}}},
                                               {"body", nullptr}}))
                  .find("`headers`"),
              std::string::npos);
    // Plain HTTP to a host that is not loopback is refused, so running this test opens no browser.
    EXPECT_NE(error(call("plugin:opener|open_url", {{"url", "http://orvane.test/"}})).find("HTTPS"),
              std::string::npos);
}

TEST_F(PageFacilitiesTest, FetchAnswersOnTheMainThread)
{
    auto answer = invoke("plugin:http|fetch", {{"requestId", 7u},
                                               {"method", "GET"},
                                               {"url", server.base() + "/json"},
                                               {"headers", json::object()},
                                               {"body", nullptr}});
    // The slot must still be empty here. The answer is delivered by a posted task, which run_one
    // executes on this thread.
    EXPECT_FALSE(answer->has_value());
    ASSERT_TRUE(main_loop.run_one());
    // The reply carries the body twice, parsed as JSON and as the raw text.
    EXPECT_EQ(result(*answer), json({{"status", 200},
                                     {"ok", true},
                                     {"body", {{"ok", true}, {"n", 1}}},
                                     {"text", R"({"ok":true,"n":1})"}}));
}

TEST_F(PageFacilitiesTest, AnErrorStatusWithAnHtmlBodyIsAnAnswerWithItsText)
{
    auto answer = invoke("plugin:http|fetch", {{"requestId", 8u},
                                               {"method", "POST"},
                                               {"url", server.base() + "/html/401"},
                                               {"headers", json::object()},
                                               {"body", "{}"}});
    ASSERT_TRUE(main_loop.run_one());
    // A 401 is a result with `ok` false, not a BridgeError. HTML does not parse as JSON, so `body`
    // is null and the page is found in `text`.
    EXPECT_EQ(result(*answer), json({{"status", 401},
                                     {"ok", false},
                                     {"body", nullptr},
                                     {"text", testing::LoopbackHttpServer::html_page}}));
}

TEST_F(PageFacilitiesTest, CancelFailsThePendingFetch)
{
    // Leaves out `headers`, which fetch accepts, unlike the malformed one rejected above.
    auto answer =
        invoke("plugin:http|fetch",
               {{"requestId", 3u}, {"method", "GET"}, {"url", server.base() + "/slow"}, {"body", nullptr}});
    // Cancel finds the fetch by its requestId and answers null at once. The fetch's own answer,
    // now an error, still arrives as a posted task.
    EXPECT_EQ(result(call("plugin:http|cancel", {{"requestId", 3u}})), nullptr);
    ASSERT_TRUE(main_loop.run_one());
    EXPECT_EQ(error(*answer), "request cancelled");
}

// The HUD keeps its preferences and nothing else: the session file is not there for it (as a
// file the store does not keep), nor are fetches, the settings page's or its own.
TEST_F(PageFacilitiesTest, TheHudUsesItsPreferencesOnly)
{
    // Stops the test on failure, since the checks below need this address in the session file to
    // show that the HUD changed nothing.
    ASSERT_EQ(
        result(settled("plugin:store|set", {{"name", "auth.json"}, {"key", "email"}, {"value", "a@b.test"}})),
        nullptr);
    auto hud = [&](const std::string& command, json args) {
        return settled(command, std::move(args), "hud");
    };
    // One set of arguments serves all four commands. The value differs from the stored address, so
    // a set that got through would show up in the settings page's get below.
    for (const char* command :
         {"plugin:store|load", "plugin:store|get", "plugin:store|set", "plugin:store|save"})
        EXPECT_EQ(error(hud(command, {{"name", "auth.json"}, {"key", "email"}, {"value", "x@y.test"}})),
                  std::string("command `") + command + "` failed: invalid store name \"auth.json\"");
    EXPECT_EQ(result(settled("plugin:store|get", {{"name", "auth.json"}, {"key", "email"}})), "a@b.test");
    EXPECT_EQ(
        result(hud("plugin:store|set", {{"name", "hud-prefs.json"}, {"key", "hudSize"}, {"value", 150}})),
        nullptr);
    EXPECT_EQ(result(hud("plugin:store|get", {{"name", "hud-prefs.json"}, {"key", "hudSize"}})), 150);

    // Left pending on purpose, so that the HUD has a running request with id 1 to try to cancel.
    auto settings_fetch =
        invoke("plugin:http|fetch",
               {{"requestId", 1u}, {"method", "GET"}, {"url", server.base() + "/json"}, {"body", nullptr}});
    // The slot is read without running the queue: the refusal comes during dispatch and posts
    // nothing, so the next task in the queue is the settings page's answer.
    EXPECT_EQ(error(*invoke(
                  "plugin:http|fetch",
                  {{"requestId", 2u}, {"method", "GET"}, {"url", server.base() + "/json"}, {"body", nullptr}},
                  "hud")),
              "unknown command `plugin:http|fetch`");
    EXPECT_EQ(error(*invoke("plugin:http|cancel", {{"requestId", 1u}}, "hud")),
              "unknown command `plugin:http|cancel`");
    ASSERT_TRUE(main_loop.run_one());
    EXPECT_EQ(result(*settings_fetch)["status"], 200) << "the settings page's fetch went on";
}

// The same failure reads the same whether the store answers at once (the HUD's preferences) or
// once the keyring is readable (the session file).
TEST_F(PageFacilitiesTest, StoreFailuresReadAlikeForEveryFile)
{
    for (const std::string name : {"hud-prefs.json", "auth.json"}) {
        // One character more than the cap, so the value is too large even before its quotes, key
        // and braces are counted.
        const json too_big = std::string(*store_file_cap(name) + 1, 'a');
        auto answer = invoke("plugin:store|set", {{"name", name}, {"key", "k"}, {"value", too_big}});
        // Covers both files: for the preferences the slot is already filled, for the session file
        // tasks must run first.
        ASSERT_TRUE(main_loop.run_until([&] { return answer->has_value(); })) << name;
        EXPECT_EQ(error(*answer), "command `plugin:store|set` failed: \"" + name + "\" may hold at most " +
                                      std::to_string(*store_file_cap(name)) +
                                      " bytes: the value of \"k\" was not stored");
    }
}

TEST_F(PageFacilitiesTest, RefusedFetchIsAnsweredWithoutARequest)
{
    auto answer =
        invoke("plugin:http|fetch",
               {{"requestId", 4u}, {"method", "GET"}, {"url", "https://elsewhere.test/"}, {"body", nullptr}});
    // A refused address is reported through a posted task just like a real response, so the page
    // sees the same order of events either way.
    ASSERT_TRUE(main_loop.run_one());
    EXPECT_NE(error(*answer).find("refused"), std::string::npos);
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(PageFacilitiesTest, LaunchLinksAndStartAtLogin)
{
    // The start-up link goes to the settings page alone, and once: it carries tokens. The HUD may
    // not ask at all, and its asking leaves the link where it is.
    EXPECT_EQ(error(*invoke("plugin:deep-link|get_current", json::object(), "hud")),
              "unknown command `plugin:deep-link|get_current`");
    // Of the two launch arguments only the link is returned, in an array; "--verbose" is left out.
    // The second call answers null because the first one used the link up.
    EXPECT_EQ(result(call("plugin:deep-link|get_current", json::object())),
              json({"orvane://auth/callback?code=1"}));
    EXPECT_EQ(result(call("plugin:deep-link|get_current", json::object())), nullptr);

    // The entry is written below XDG_CONFIG_HOME, which points into the private folder, so the
    // login programs of whoever runs the tests stay as they are.
    EXPECT_EQ(result(call("plugin:autostart|enable", json::object())), nullptr);
    EXPECT_EQ(result(call("plugin:autostart|is_enabled", json::object())), true);
    EXPECT_TRUE(std::filesystem::exists(desktop_folders() / "config/autostart/app.orvane.pagetest.desktop"));
    EXPECT_EQ(result(call("plugin:autostart|disable", json::object())), nullptr);
    EXPECT_EQ(result(call("plugin:autostart|is_enabled", json::object())), false);
}

} // namespace
} // namespace orvane
