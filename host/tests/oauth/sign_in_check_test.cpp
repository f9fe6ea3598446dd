/*
 * Judges sign-in requests by table: each row takes a request that would be accepted, alters it
 * through its change function and compares the verdict that judge_sign_in_request gives for a
 * fixed port and expected state. Starting from a good request ties the verdict to the row's
 * change. The comparison of states is also tested by itself.
 */
#include "oauth/sign_in_check.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The hosts in browser() and in the table spell this number out as text, so a new port has to be
// changed there too.
constexpr std::uint16_t port = 41234;
const std::string expected = "q7Vd0_5ZQm-3yJ8c1xKf2A";

SignInRequest browser()
{
    return {.method = "GET",
            .path = "/",
            .host = "127.0.0.1:41234",
            .tokens = {"acc", "ref", "ann@example.com"},
            .state = expected};
}

struct Case {
    const char* name;
    void (*change)(SignInRequest&);
    SignInVerdict verdict;
};

class SignInCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SignInCheck, Judges)
{
    auto request = browser();
    GetParam().change(request);
    EXPECT_EQ(judge_sign_in_request(request, port, expected), GetParam().verdict);
}

// A state that is absent passes, while one that is present but empty is wrong_state; reset() and
// "" are therefore different rows.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInCheck,
    ::testing::Values(
        Case{"the_browser", [](SignInRequest&) {}, SignInVerdict::accepted},
        Case{"no_state", [](SignInRequest& r) { r.state.reset(); }, SignInVerdict::accepted},
        Case{"localhost", [](SignInRequest& r) { r.host = "localhost:41234"; }, SignInVerdict::accepted},
        Case{"another_state", [](SignInRequest& r) { r.state = "q7Vd0_5ZQm-3yJ8c1xKf2a"; },
             SignInVerdict::wrong_state},
        Case{"a_longer_state", [](SignInRequest& r) { r.state = expected + "x"; },
             SignInVerdict::wrong_state},
        Case{"empty_state", [](SignInRequest& r) { r.state = ""; }, SignInVerdict::wrong_state},
        Case{"wrong_state_beats_missing_tokens",
             [](SignInRequest& r) {
                 // Two faults in one request pin the order of the checks: the state is judged
                 // before the tokens.
                 r.state = "x";
                 r.tokens.refresh_token.clear();
             },
             SignInVerdict::wrong_state},
        Case{"head", [](SignInRequest& r) { r.method = "HEAD"; }, SignInVerdict::wrong_method},
        Case{"lower_case_get", [](SignInRequest& r) { r.method = "get"; }, SignInVerdict::wrong_method},
        Case{"icon", [](SignInRequest& r) { r.path = "/favicon.ico"; }, SignInVerdict::not_found},
        Case{"no_host", [](SignInRequest& r) { r.host.reset(); }, SignInVerdict::wrong_host},
        Case{"rebound_name", [](SignInRequest& r) { r.host = "attacker.test:41234"; },
             SignInVerdict::wrong_host},
        Case{"no_port", [](SignInRequest& r) { r.host = "127.0.0.1"; }, SignInVerdict::wrong_host},
        Case{"other_port", [](SignInRequest& r) { r.host = "127.0.0.1:41235"; }, SignInVerdict::wrong_host},
        Case{"ipv6_loopback", [](SignInRequest& r) { r.host = "[::1]:41234"; }, SignInVerdict::wrong_host},
        Case{"no_refresh_token", [](SignInRequest& r) { r.tokens.refresh_token.clear(); },
             SignInVerdict::no_tokens}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SameState, NeedsTheWholeValue)
{
    EXPECT_TRUE(same_state(expected, expected));
    EXPECT_FALSE(same_state(expected.substr(0, 21), expected));
    // Equal strings, yet no match: an empty expected state is met by nothing, not even by another
    // empty one.
    EXPECT_FALSE(same_state("", ""));
}

} // namespace
} // namespace orvane
