/*
 * Exercises CommandRegistry from the caller's side: handlers are registered with add_at_once or
 * add_later, a call is dispatched, and the BridgeAnswer is compared as a Json result or a
 * BridgeError. The tests pin that typed arguments are read strictly, that a failure gives the same
 * text however late it arises, that a second answer is dropped, and that a window reaches only the
 * commands allowed to it. Handlers report failure by throwing, and the registry or the LaterAnswer
 * turns that into the error text.
 */
#include "core/command_registry.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A table with the two commands whose arguments are typed: each records what it received.
struct Recorder {
    CommandRegistry table;
    std::vector<std::string> calls;

    Recorder()
    {
        // The handlers capture this, so a Recorder must stay where it was built and outlive the
        // dispatches.
        table.add_at_once("start_poll_timer", [this](const BridgeCall& call) -> BridgeAnswer {
            // A bad argument makes arg_u64 throw before push_back is reached, so a rejected call
            // leaves no trace in calls.
            calls.push_back("timer " + std::to_string(arg_u64(call.args, "intervalMs")));
            return Json(nullptr);
        });
        table.add_at_once("connect_ws", [this](const BridgeCall& call) -> BridgeAnswer {
            const Json& a = call.args;
            // The arguments are read in the order ip, port, code, and the first bad one is the one
            // named: {"port":"bad"} is reported for the missing ip, not for the port. All three
            // are read before the call is recorded.
            auto ip = arg_string(a, "ip");
            auto port = arg_u16(a, "port");
            auto code = arg_string(a, "code");
            calls.push_back("ws " + ip + ":" + std::to_string(port) + " " + code);
            return Json(nullptr);
        });
    }
};

struct Case {
    const char* command;
    const char* args;
    const char* outcome; // the recorded call, or "error:<key>" for a rejection naming <key>
};

class CommandArguments : public ::testing::TestWithParam<Case> {};

TEST_P(CommandArguments, AreTakenOrRejectedAsTheRulesSay)
{
    Recorder r;
    const Case& c = GetParam();
    BridgeAnswer result = testing::answer_now(r.table, c.command, Json::parse(c.args));
    std::string outcome = c.outcome;
    // rfind limited to position 0 matches only at the start, so this asks whether the outcome
    // begins with error:.
    if (outcome.rfind("error:", 0) == 0) {
        ASSERT_TRUE(std::holds_alternative<BridgeError>(result)) << c.args;
        const auto& message = std::get<BridgeError>(result).message;
        // Dropping the 6 characters of error: leaves the key, so error:port looks for port in
        // backquotes. The quotes keep a key from matching inside a longer word of the message.
        EXPECT_NE(message.find("`" + outcome.substr(6) + "`"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("`") + c.command + "`"), std::string::npos) << message;
        EXPECT_TRUE(r.calls.empty()) << "the command must not run";
    } else {
        ASSERT_TRUE(std::holds_alternative<Json>(result)) << std::get<BridgeError>(result).message;
        EXPECT_TRUE(std::get<Json>(result).is_null());
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0], outcome);
    }
}

// The number rules at their edges: 18446744073709551615 is the largest unsigned 64-bit value and
// must pass without loss; 65535 fits a port and 65536 does not. 1000.0 and 1e3 are whole in value,
// but the JSON parser reads them as floating point, so they are rejected like 1000.5. A null in
// place of the argument object counts as a missing key, and extra keys are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandArguments,
    ::testing::Values(
        Case{"start_poll_timer", R"({"intervalMs":3000})", "timer 3000"},
        Case{"start_poll_timer", R"({"intervalMs":0})", "timer 0"},
        Case{"start_poll_timer", R"({"intervalMs":1000,"extra":"ignored"})", "timer 1000"},
        Case{"start_poll_timer", R"({"intervalMs":18446744073709551615})", "timer 18446744073709551615"},
        Case{"start_poll_timer", R"({})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":null})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":-1})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":1000.5})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":1000.0})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":1e3})", "error:intervalMs"},
        Case{"start_poll_timer", R"({"intervalMs":"1000"})", "error:intervalMs"},
        Case{"start_poll_timer", R"(null)", "error:intervalMs"},
        Case{"connect_ws", R"({"ip":"10.0.0.2","port":8765,"code":"1234"})", "ws 10.0.0.2:8765 1234"},
        Case{"connect_ws", R"({"ip":"h","port":65535,"code":""})", "ws h:65535 "},
        Case{"connect_ws", R"({"ip":"h","port":65536,"code":"c"})", "error:port"},
        Case{"connect_ws", R"({"ip":"h","port":-1,"code":"c"})", "error:port"},
        Case{"connect_ws", R"({"ip":"h","port":"8765","code":"c"})", "error:port"},
        Case{"connect_ws", R"({"port":8765,"code":"c"})", "error:ip"},
        Case{"connect_ws", R"({"port":"bad"})", "error:ip"},
        Case{"connect_ws", R"({"ip":"h","port":1})", "error:code"},
        Case{"connect_ws", R"({"ip":7,"port":1,"code":"c"})", "error:ip"}));

TEST(CommandRegistry, RejectsUnknownNamesWithoutRunningAnything)
{
    Recorder r;
    auto result = testing::answer_now(r.table, "start_everything");
    ASSERT_TRUE(std::holds_alternative<BridgeError>(result));
    EXPECT_NE(std::get<BridgeError>(result).message.find("start_everything"), std::string::npos);
    EXPECT_TRUE(r.calls.empty());
}

// The error texts the pages see, and a handler that throws: answered once, never twice.
TEST(CommandRegistry, BuildsItsErrorsInOneWayForEveryKindOfHandler)
{
    CommandRegistry registry;
    // This handler does not touch its answer: arg_string throws on the missing name, and the
    // registry has to answer in its place.
    registry.add_later("plugin:store|get",
                       [](BridgeCall call, LaterAnswer) { arg_string(call.args, "name"); });
    // The answer is already given when this handler throws, so the table below expects Json(1);
    // the exception's text must not replace it.
    registry.add_later("plugin:http|fetch", [](BridgeCall, LaterAnswer answer) {
        answer(Json(1));
        throw std::runtime_error("after the answer");
    });
    registry.add_at_once("show_hud",
                         [](const BridgeCall&) -> BridgeAnswer { throw std::runtime_error("no display"); });
    const std::pair<const char*, BridgeAnswer> cases[] = {
        {"plugin:nothing|here", BridgeError{"unknown command `plugin:nothing|here`"}},
        {"plugin:store|get", BridgeError{"invalid argument `name` for command `plugin:store|get`: missing"}},
        {"plugin:http|fetch", Json(1)},
        {"show_hud", BridgeError{"command `show_hud` failed: no display"}},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(testing::answer_now(registry, command), expected) << command;
}

// One failure, one text: whether the handler answers at once, throws before it hands the answer
// on, or fails in work that runs after the dispatch has returned (a keyring that opens later).
TEST(CommandRegistry, AFailureReadsTheSameWhenTheAnswerComesLater)
{
    CommandRegistry registry;
    // Tasks put here run only when the test calls them, after dispatch has returned.
    std::vector<std::function<void()>> later;
    registry.add_at_once("plugin:store|get",
                         [](const BridgeCall&) -> BridgeAnswer { throw std::runtime_error("locked"); });
    registry.add_later("plugin:store|set",
                       [](BridgeCall, LaterAnswer) { throw std::runtime_error("locked"); });
    registry.add_later("plugin:store|load", [&](BridgeCall, LaterAnswer answer) {
        // The task takes its own copy of answer, because the handler's parameter ends with the
        // call. run() turns a throw into the error answer, which is needed here because dispatch
        // is no longer on the stack to catch it.
        later.push_back(
            [answer] { answer.run([]() -> BridgeAnswer { throw std::runtime_error("locked"); }); });
    });
    registry.add_later("plugin:store|save", [&](BridgeCall, LaterAnswer answer) {
        later.push_back([answer] {
            answer.run([]() -> BridgeAnswer { throw InvalidArgument{"name", "missing"}; });
        });
    });

    // Each command gets a list, so a second answer would show as an extra element instead of
    // overwriting the first.
    std::map<std::string, std::vector<BridgeAnswer>> answers;
    // The callback copies command but refers to answers: load and save are answered after this
    // loop has ended, so answers must still exist when the tasks run.
    for (const char* command :
         {"plugin:store|get", "plugin:store|set", "plugin:store|load", "plugin:store|save"})
        registry.dispatch(BridgeCall{"settings", command, Json::object()},
                          [&answers, command](BridgeAnswer a) { answers[command].push_back(std::move(a)); });
    EXPECT_TRUE(answers["plugin:store|load"].empty()) << "answered before its work ran";
    for (auto& task : later)
        task();
    for (auto& task : later)
        task(); // a second answer is dropped

    // The expected list has one element, so the comparison checks the text and also that running
    // the tasks twice added nothing.
    auto failed = [](std::string command) {
        return std::vector<BridgeAnswer>{BridgeError{"command `" + command + "` failed: locked"}};
    };
    EXPECT_EQ(answers["plugin:store|get"], failed("plugin:store|get"));
    EXPECT_EQ(answers["plugin:store|set"], failed("plugin:store|set"));
    EXPECT_EQ(answers["plugin:store|load"], failed("plugin:store|load"));
    EXPECT_EQ(answers["plugin:store|save"],
              std::vector<BridgeAnswer>{
                  BridgeError{"invalid argument `name` for command `plugin:store|save`: missing"}});
}

// The handler echoes the window it was given, so a label lost or altered on its way through
// dispatch shows in the answer.
TEST(CommandRegistry, HandlersSeeTheCallingWindow)
{
    CommandRegistry registry;
    registry.add_at_once("plugin:store|get",
                         [](const BridgeCall& call) -> BridgeAnswer { return Json(call.window); });
    EXPECT_EQ(testing::answer_now(registry, "plugin:store|get", Json::object(), "hud"),
              BridgeAnswer(Json("hud")));
}

// Each page reaches only the commands it needs; any other call is answered as an unknown command
// would be, and runs nothing.
TEST(CommandRegistry, APageCallsOnlyTheCommandsItsWindowMay)
{
    namespace c = commands;
    // runs decides the whole expectation: true wants the handler run and a null result, false
    // wants no run and the unknown command text.
    struct Call {
        std::string_view window;
        std::string_view command;
        bool runs;
    };
    // Commands such as connect_ws, show_hud and store_delete appear for both windows, refused to
    // the HUD and allowed to settings, so the right belongs to the pair of window and command.
    // Labels must match in full: HUD in capitals and settings with a trailing space gain nothing
    // from looking like a real one.
    const Call calls[] = {
        // The HUD only draws: its preferences and its request for a whole sparkline.
        {windows::hud, c::store_load, true},
        {windows::hud, c::store_get, true},
        {windows::hud, c::store_set, true},
        {windows::hud, c::store_save, true},
        {windows::hud, c::event_emit_to, true},
        {windows::hud, c::store_delete, false},
        {windows::hud, c::start_oauth_loopback, false},
        {windows::hud, c::connect_ws, false},
        {windows::hud, c::start_poll_timer, false},
        {windows::hud, c::prevent_sleep, false},
        {windows::hud, c::show_hud, false},
        {windows::hud, c::hide_hud, false},
        {windows::hud, c::hud_display, false},
        {windows::hud, c::choose_hud_display, false},
        {windows::hud, c::http_fetch, false},
        {windows::hud, c::http_cancel, false},
        {windows::hud, c::opener_open_url, false},
        {windows::hud, c::deep_link_get_current, false},
        {windows::hud, c::app_service_urls, false},
        {windows::hud, c::app_version, false},
        {windows::hud, c::updater_check, false},
        {windows::hud, c::updater_download_and_install, false},
        {windows::hud, c::process_relaunch, false},
        {windows::hud, c::autostart_enable, false},
        // The settings page runs the engine and the settings view: everything but what no page uses.
        {windows::settings, c::connect_ws, true},
        {windows::settings, c::show_hud, true},
        {windows::settings, c::http_fetch, true},
        {windows::settings, c::store_delete, true},
        {windows::settings, c::store_entries, true},
        {windows::hud, c::store_entries, false},
        {windows::settings, c::process_relaunch, true},
        {windows::settings, c::show_settings, false},
        {windows::settings, c::store_has, false},
        {windows::settings, c::store_keys, false},
        {windows::settings, c::store_clear, false},
        {windows::settings, c::store_reload, false},
        // A label that is no window of the application may do nothing.
        {"", c::store_get, false},
        {"HUD", c::store_get, false},
        {"settings ", c::show_hud, false},
        {"browser-source", c::event_emit_to, false},
    };
    for (const auto& call : calls) {
        // Each row gets a new registry that holds just the command in question. Because that
        // command is registered, an unknown command answer comes from the window's rights and not
        // from a missing handler.
        CommandRegistry registry;
        bool ran = false;
        // The flag is needed besides the answer: a handler that ran and whose result was then
        // replaced by the error would otherwise go unnoticed.
        registry.add_at_once(call.command, [&ran](const BridgeCall&) -> BridgeAnswer {
            ran = true;
            return Json(nullptr);
        });
        const std::string command(call.command);
        const BridgeAnswer answer =
            testing::answer_now(registry, command, Json::object(), std::string(call.window));
        const std::string which = std::string(call.window) + " -> " + command;
        EXPECT_EQ(ran, call.runs) << which;
        if (call.runs)
            EXPECT_EQ(answer, BridgeAnswer(Json(nullptr))) << which;
        else
            EXPECT_EQ(answer, BridgeAnswer(BridgeError{"unknown command `" + command + "`"})) << which;
    }
}

} // namespace
} // namespace orvane
