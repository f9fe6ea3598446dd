/*
 * Feeds raw request text through the HTTP parser and checks what sign_in_request_of takes from the
 * parsed head. One table covers the tokens in the query, a second the method, path, host and
 * state. Both go through read(), whose empty result stands for a head the parser refuses; a
 * separate test lists such heads. The last test covers when a set of tokens counts as complete.
 */
#include "oauth/sign_in_request.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

// The request as the receiver reads it: its head through the HTTP parser, then what the receiver
// judges; nothing when the parser refuses the head (the receiver answers 400).
std::optional<SignInRequest> read(const std::string& raw)
{
    boost::beast::http::request_parser<boost::beast::http::empty_body> parser;
    boost::system::error_code ec;
    parser.put(boost::asio::buffer(raw), ec);
    // A head that stops before its blank line is refused just like a malformed one, so no
    // half-read request reaches the extraction below.
    if (ec || !parser.is_header_done())
        return std::nullopt;
    return sign_in_request_of(parser.get());
}

struct Case {
    const char* name;
    std::string request;
    SignInTokens expected; // access, refresh, email
};

class SignInRequest : public ::testing::TestWithParam<Case> {};

TEST_P(SignInRequest, YieldsTheQueryTokens)
{
    auto request = read(GetParam().request);
    // Has to be an ASSERT: the next line dereferences the optional, which is empty when the parser
    // refused the text.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->tokens, GetParam().expected);
}

std::string get(const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Keys are compared as they were sent: access%54oken would decode to accessToken but does not
// match. Values are decoded after the split at the first equals sign, so a=b survives whole. In
// a%2Bb+c% the escape gives a plus, the plus gives a space and the lone percent sign stays, which
// makes "a+b c%". A byte that is not valid UTF-8 comes out as U+FFFD, the three bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInRequest,
    ::testing::Values(
        Case{"all_three",
             get("/cb?accessToken=A1&refreshToken=R1&email=rider%40example.com"),
             {"A1", "R1", "rider@example.com"}},
        Case{"no_email", get("/?accessToken=A1&refreshToken=R1"), {"A1", "R1", ""}},
        Case{"no_refresh", get("/?accessToken=A1"), {"A1", "", ""}},
        Case{"repeated_key_last_wins",
             get("/?accessToken=old&refreshToken=R&accessToken=new"),
             {"new", "R", ""}},
        Case{"key_case_matters", get("/?accesstoken=A&AccessToken=B&refreshToken=R"), {"", "R", ""}},
        Case{"encoded_key_not_decoded", get("/?access%54oken=A&refreshToken=R"), {"", "R", ""}},
        Case{"key_without_value", get("/?accessToken&refreshToken=R"), {"", "R", ""}},
        Case{"value_keeps_later_equals", get("/?accessToken=a=b&refreshToken=R"), {"a=b", "R", ""}},
        Case{"malformed_escapes", get("/?accessToken=%zz%4&refreshToken=a%2Bb+c%"), {"%zz%4", "a+b c%", ""}},
        Case{"second_question_mark_ends_query", get("/?accessToken=A?refreshToken=R"), {"A", "", ""}},
        Case{"empty_pieces", get("/?&&accessToken=A&&refreshToken=R&"), {"A", "R", ""}},
        Case{"no_query", get("/callback"), {}},
        Case{"only_the_target", "GET /x HTTP/1.1\r\nReferer: /?accessToken=A&refreshToken=R\r\n\r\n", {}},
        Case{"invalid_utf8_in_value", get("/?accessToken=A%FF&refreshToken=R"), {"A\xEF\xBF\xBD", "R", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeadCase {
    const char* name;
    std::string request;
    std::string method;
    std::string path;
    // Empty when there is no Host line and also when there are two, even if both say the same.
    std::optional<std::string> host;
    // Empty only when the query has no state key; "state=" gives an empty string instead, and the
    // two must stay distinct.
    std::optional<std::string> state;
};

class SignInHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(SignInHead, YieldsMethodPathAndTheOneHost)
{
    auto head = read(GetParam().request);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, GetParam().method);
    EXPECT_EQ(head->path, GetParam().path);
    EXPECT_EQ(head->host, GetParam().host);
    EXPECT_EQ(head->state, GetParam().state);
}

// The state is decoded as the tokens are: s%2Dt+u becomes "s-t u". A Host line after the blank
// line lies outside the head and leaves the host empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInHead,
    ::testing::Values(
        HeadCase{"browser", "GET /?a=1 HTTP/1.1\r\nUser-Agent: x\r\nHost: 127.0.0.1:5000\r\n\r\n", "GET", "/",
                 "127.0.0.1:5000", std::nullopt},
        HeadCase{"name_in_any_case_value_trimmed", "GET /p HTTP/1.1\r\nhOsT:\t localhost:1 \r\n\r\n", "GET",
                 "/p", "localhost:1", std::nullopt},
        HeadCase{"no_host", "POST / HTTP/1.1\r\nX: y\r\n\r\n", "POST", "/", std::nullopt, std::nullopt},
        HeadCase{"two_hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", "GET", "/", std::nullopt,
                 std::nullopt},
        HeadCase{"host_after_the_head_is_not_read", "GET / HTTP/1.1\r\n\r\nHost: a\r\n", "GET", "/",
                 std::nullopt, std::nullopt},
        HeadCase{"state_decoded", "GET /?accessToken=A&state=s%2Dt+u HTTP/1.1\r\n\r\n", "GET", "/",
                 std::nullopt, "s-t u"},
        HeadCase{"empty_state_is_a_state", "GET /?state= HTTP/1.1\r\n\r\n", "GET", "/", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignInHead, WhatIsNotAnHttpRequestHeadIsNotRead)
{
    // In order: no text, no target, stray blanks around the target, bare line feeds, a header line
    // without a colon, and a head without its closing blank line.
    for (const std::string raw :
         {"", "GET\r\n\r\n", "GET \t /?accessToken=A&refreshToken=R   HTTP/1.1\r\n\r\n",
          "GET /?accessToken=A&refreshToken=R HTTP/1.1\nHost: a\n\n", "GET / HTTP/1.1\r\nHost a\r\n\r\n",
          "GET / HTTP/1.1\r\nHost: a\r\n"})
        EXPECT_FALSE(read(raw)) << raw;
}

TEST(SignInTokens, AreCompleteOnlyWithBothTokens)
{
    // The email plays no part in completeness. The extra parentheses keep the macro from splitting
    // its argument at the commas inside the braces.
    EXPECT_TRUE((SignInTokens{"a", "r", ""}.complete()));
    EXPECT_FALSE((SignInTokens{"a", "", "e"}.complete()));
    EXPECT_FALSE((SignInTokens{"", "r", "e"}.complete()));
}

} // namespace
} // namespace orvane
