/*
 * Checks that a command table converts typed JSON arguments, runs the matching handler and returns
 * its result, or returns an error that names the command and the bad key. Each case gets its own
 * recorder, so the calls it finds are its own. dispatch hands the result back directly, with no
 * reply callback involved.
 */
#include "bridge/command_table.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A table with the two commands whose arguments are typed: each records what it received.
struct Recorder {
    CommandTable table;
    std::vector<std::string> calls;

    Recorder()
    {
        table.add("start_poll_timer", [this](const Json& a) -> CommandResult {
            // arg_u64 runs before push_back, so a bad interval records no call.
            calls.push_back("timer " + std::to_string(arg_u64(a, "intervalMs")));
            return Json(nullptr);
        });
        table.add("connect_ws", [this](const Json& a) -> CommandResult {
            // ip, port and code are read in turn and the first bad one ends the handler. With
            // {"ip":"h","port":1} the first two pass and the error names code.
            auto ip = arg_string(a, "ip");
            auto port = arg_u16(a, "port");
            auto code = arg_string(a, "code");
            calls.push_back("ws " + ip + ":" + std::to_string(port) + " " + code);
            return Json(nullptr);
        });
    }
};

// One row of the table: args is parsed as JSON, and outcome doubles as expected call or expected
// error.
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
    CommandResult result = r.table.dispatch(c.command, Json::parse(c.args));
    std::string outcome = c.outcome;
    // Only a match at position 0 counts, so a recorded call that merely contained error: would not
    // be taken for a rejection.
    if (outcome.rfind("error:", 0) == 0) {
        ASSERT_TRUE(std::holds_alternative<CommandError>(result)) << c.args;
        const auto& message = std::get<CommandError>(result).message;
        // substr(6) drops error:, leaving for example intervalMs, which the message must quote in
        // backquotes.
        EXPECT_NE(message.find("`" + outcome.substr(6) + "`"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("`") + c.command + "`"), std::string::npos) << message;
        EXPECT_TRUE(r.calls.empty()) << "the command must not run";
    } else {
        ASSERT_TRUE(std::holds_alternative<Json>(result)) << std::get<CommandError>(result).message;
        EXPECT_TRUE(std::get<Json>(result).is_null());
        // Checked before calls[0] is read, since ASSERT leaves the test when the vector is empty.
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0], outcome);
    }
}

// Whole numbers must be written as integers: 1000 is taken, while 1000.0, 1e3 and "1000" are not.
// Ports end at 65535, and null in place of the argument object gives an error about intervalMs.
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

TEST(CommandTable, RejectsUnknownNamesWithoutRunningAnything)
{
    Recorder r;
    // An unknown name comes back as an error result rather than an exception.
    auto result = r.table.dispatch("start_everything", Json::object());
    ASSERT_TRUE(std::holds_alternative<CommandError>(result));
    EXPECT_NE(std::get<CommandError>(result).message.find("start_everything"), std::string::npos);
    EXPECT_TRUE(r.calls.empty());
}

} // namespace
} // namespace orvane
