/*
 * Calls commands by name through `answer_now` and checks the one BridgeAnswer that comes back,
 * which holds either Json or a BridgeError. The typed-argument cases share Recorder, whose
 * handlers read their arguments first and write to `calls` last, so an empty `calls` proves that a
 * rejection stopped the handler before its work. The other tests register handlers of their own to
 * pin down unknown names, the exact error texts, exceptions thrown before and after an answer, and
 * the window passed to a handler.
 */
#include "bridge/command_registry.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A table with the two commands whose arguments are typed: each records what it received.
struct Recorder {
    CommandRegistry table;
    std::vector<std::string> calls;

    // Both handlers capture `this`, so a Recorder has to be used where it was built: handlers
    // carried off in another table would still write to this object's `calls`.
    Recorder()
    {
        table.add_at_once("start_poll_timer", [this](const BridgeCall& call) -> BridgeAnswer {
            calls.push_back("timer " + std::to_string(arg_u64(call.args, "intervalMs")));
            return Json(nullptr);
        });
        table.add_at_once("connect_ws", [this](const BridgeCall& call) -> BridgeAnswer {
            const Json& a = call.args;
            // The arguments go into locals one by one, which fixes the order in which they are
            // judged: for {"port":"bad"} both `ip` and `port` are wrong, and the error names `ip`.
            // Read inside the one long expression below, their order would be left to the
            // compiler.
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
    // With position 0, rfind can match only at the very start, so this is a prefix test.
    if (outcome.rfind("error:", 0) == 0) {
        ASSERT_TRUE(std::holds_alternative<BridgeError>(result)) << c.args;
        const auto& message = std::get<BridgeError>(result).message;
        // Skips the six characters of "error:", so "error:port" is looked for as `port`. The
        // backquotes are part of the search, so a longer name that contains the key does not
        // count.
        EXPECT_NE(message.find("`" + outcome.substr(6) + "`"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("`") + c.command + "`"), std::string::npos) << message;
        EXPECT_TRUE(r.calls.empty()) << "the command must not run";
    } else {
        // The text after << is evaluated only if the assertion fails, so the get of a BridgeError
        // does not throw when the answer is Json.
        ASSERT_TRUE(std::holds_alternative<Json>(result)) << std::get<BridgeError>(result).message;
        EXPECT_TRUE(std::get<Json>(result).is_null());
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0], outcome);
    }
}

// The numbers sit on the edges of their types: 18446744073709551615 is the largest 64-bit value,
// 65535 the largest 16-bit one and 65536 one too many. 1000.0 and 1e3 are whole, but the JSON
// parser stores them as floating point, and they are rejected. Arguments of null are treated like
// a missing key, while an empty `code` is present and accepted, hence the trailing space in its
// expected record.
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
    // Neither replies nor catches: the call has no `name`, so the exception from arg_string has to
    // become the answer, with the command's name added.
    registry.add("plugin:store|get", [](BridgeCall call, BridgeReply) { arg_string(call.args, "name"); });
    // Answers and then throws. The expected answer is still 1, so a late exception must not
    // replace or follow a reply already given.
    registry.add("plugin:http|fetch", [](BridgeCall, BridgeReply reply) {
        reply(Json(1));
        throw std::runtime_error("after the answer");
    });
    registry.add_at_once("show_hud",
                         [](const BridgeCall&) -> BridgeAnswer { throw std::runtime_error("no display"); });
    // Whole answers are compared here, so the error texts are fixed to the letter; a change of
    // wording in the registry has to be made here too.
    const std::pair<const char*, BridgeAnswer> cases[] = {
        {"plugin:nothing|here", BridgeError{"unknown command `plugin:nothing|here`"}},
        {"plugin:store|get", BridgeError{"invalid argument `name` for command `plugin:store|get`: missing"}},
        {"plugin:http|fetch", Json(1)},
        {"show_hud", BridgeError{"command `show_hud` failed: no display"}},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(testing::answer_now(registry, command), expected) << command;
}

TEST(CommandRegistry, HandlersSeeTheCallingWindow)
{
    CommandRegistry registry;
    registry.add_at_once("show_hud",
                         [](const BridgeCall& call) -> BridgeAnswer { return Json(call.window); });
    EXPECT_EQ(testing::answer_now(registry, "show_hud", Json::object(), "hud"), BridgeAnswer(Json("hud")));
}

} // namespace
} // namespace orvane
