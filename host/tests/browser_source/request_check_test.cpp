/*
 * Runs judge_request over a table of requests and compares the status and route of each verdict,
 * then checks when a verdict asks for a cookie and how query and cookie values are looked up. One
 * access accepts loopback hosts without a token; the other also accepts a LAN address but wants
 * the token on loopback too. The token may come in the query or in the orvane_link cookie.
 */
#include "browser_source/request_check.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const std::string token = "q7Vd0_5ZQm-3yJ8c1xKf2A";

// Plays the table of files the server can hand out. It accepts /index.html, yet the case that asks
// for that path expects 404: being in the table is not enough, the path must also lie under
// /assets.
bool is_asset(std::string_view path)
{
    return path == "/assets/index-abc.js" || path == "/index.html";
}

TEST(RequestCheck, EachRequestIsServedOrRefusedForWhatItIs)
{
    const ServerAccess loopback_only{{"127.0.0.1"}, 8740, ""};
    const ServerAccess lan{{"127.0.0.1", "192.168.1.23"}, 8740, token};
    struct Case {
        const char* what;
        const ServerAccess& access;
        ServedRequest request;
        int status;
        Route route;
    };
    const std::string with_token = "/overlay?token=" + token;
    // The unrelated first cookie makes the lookup step over another pair before it reaches the
    // link's.
    const std::string cookie = "theme=dark; orvane_link=" + token;
    const std::string feed_with_token = "/feed?token=" + token;
    // Where a request fails in more than one way, the expected status fixes which check wins. On
    // the LAN, /nothing without the token is 403 and not 404, so the answer does not tell which
    // paths exist. The port in the Host header must match as well as the name, and the right token
    // does not make up for a foreign Host.
    const Case cases[] = {
        {"the whole HUD", loopback_only, {"GET", "/overlay", "127.0.0.1:8740", ""}, 200, Route::page},
        {"by the name localhost", loopback_only, {"GET", "/overlay", "LocalHost:8740", ""}, 200, Route::page},
        {"HEAD of the page", loopback_only, {"HEAD", "/overlay", "127.0.0.1:8740", ""}, 200, Route::page},
        {"one group", loopback_only, {"GET", "/overlay/power", "127.0.0.1:8740", ""}, 200, Route::page},
        {"a group the HUD has not",
         loopback_only,
         {"GET", "/overlay/weather", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"a group's page with more below it",
         loopback_only,
         {"GET", "/overlay/power/x", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"the feed", loopback_only, {"GET", "/feed", "127.0.0.1:8740", ""}, 200, Route::feed},
        {"a file of the page",
         loopback_only,
         {"GET", "/assets/index-abc.js", "127.0.0.1:8740", ""},
         200,
         Route::asset},
        {"a file that is not there",
         loopback_only,
         {"GET", "/assets/other.js", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"a table file outside /assets",
         loopback_only,
         {"GET", "/index.html", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"the settings page", loopback_only, {"GET", "/settings", "127.0.0.1:8740", ""}, 404, Route::refused},
        {"a path climbing out",
         loopback_only,
         {"GET", "/assets/../../etc/passwd", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"an absolute target",
         loopback_only,
         {"GET", "http://127.0.0.1:8740/overlay", "127.0.0.1:8740", ""},
         404,
         Route::refused},
        {"the root", loopback_only, {"GET", "/?x=1", "127.0.0.1:8740", ""}, 302, Route::to_overlay},
        {"POST", loopback_only, {"POST", "/overlay", "127.0.0.1:8740", ""}, 405, Route::refused},
        {"OPTIONS", loopback_only, {"OPTIONS", "/feed", "127.0.0.1:8740", ""}, 405, Route::refused},
        {"a foreign Host (DNS rebinding)",
         loopback_only,
         {"GET", "/overlay", "rebind.example:8740", ""},
         403,
         Route::refused},
        {"another port", loopback_only, {"GET", "/overlay", "127.0.0.1:8741", ""}, 403, Route::refused},
        {"no port", loopback_only, {"GET", "/overlay", "127.0.0.1", ""}, 403, Route::refused},
        {"no Host", loopback_only, {"GET", "/overlay", "", ""}, 403, Route::refused},
        {"the LAN address while only this computer may look",
         loopback_only,
         {"GET", "/overlay", "192.168.1.23:8740", ""},
         403,
         Route::refused},
        {"LAN: no token", lan, {"GET", "/overlay", "192.168.1.23:8740", ""}, 403, Route::refused},
        {"LAN: no token on loopback either",
         lan,
         {"GET", "/overlay", "127.0.0.1:8740", ""},
         403,
         Route::refused},
        {"LAN: the token", lan, {"GET", with_token, "192.168.1.23:8740", ""}, 200, Route::page},
        {"LAN: another token",
         lan,
         {"GET", "/overlay?token=q7Vd0_5ZQm-3yJ8c1xKf2B", "192.168.1.23:8740", ""},
         403,
         Route::refused},
        {"LAN: the token's first half",
         lan,
         {"GET", "/overlay?token=q7Vd0_5ZQm", "192.168.1.23:8740", ""},
         403,
         Route::refused},
        {"LAN: the token as a file's cookie",
         lan,
         {"GET", "/assets/index-abc.js", "192.168.1.23:8740", cookie},
         200,
         Route::asset},
        {"LAN: the feed with the token",
         lan,
         {"GET", feed_with_token, "192.168.1.23:8740", ""},
         200,
         Route::feed},
        {"LAN: the token with a foreign Host",
         lan,
         {"GET", with_token, "rebind.example:8740", ""},
         403,
         Route::refused},
        {"LAN: an unknown path without the token",
         lan,
         {"GET", "/nothing", "192.168.1.23:8740", ""},
         403,
         Route::refused},
    };
    for (const auto& c : cases) {
        const auto verdict = judge_request(c.request, c.access, is_asset);
        EXPECT_EQ(verdict.status, c.status) << c.what;
        EXPECT_EQ(verdict.route, c.route) << c.what;
        // A refusal must say why; for 200 and 302 the reason is left unchecked.
        if (c.status >= 400)
            EXPECT_FALSE(verdict.reason.empty()) << c.what;
    }
}

TEST(RequestCheck, ThePageThatCameWithTheTokenHandsItToItsFilesInACookie)
{
    const ServerAccess lan{{"127.0.0.1", "192.168.1.23"}, 8740, token};
    // The token came in the query, so the verdict asks for the cookie; with it, requests that have
    // no query of their own can pass, as the asset case in the table does.
    EXPECT_TRUE(
        judge_request({"GET", "/overlay/power?token=" + token, "192.168.1.23:8740", ""}, lan, is_asset)
            .set_cookie);
    const std::string cookie = "orvane_link=" + token;
    // The token already came by cookie, so there is nothing to set again.
    EXPECT_FALSE(judge_request({"GET", "/overlay", "192.168.1.23:8740", cookie}, lan, is_asset).set_cookie);
    const ServerAccess loopback_only{{"127.0.0.1"}, 8740, ""};
    // This access asks for no token, so one in the query is no reason to set a cookie.
    EXPECT_FALSE(
        judge_request({"GET", "/overlay?token=" + token, "127.0.0.1:8740", ""}, loopback_only, is_asset)
            .set_cookie);
}

TEST(RequestCheck, QueryAndCookieValuesAreFoundByTheirWholeName)
{
    EXPECT_EQ(query_value("a=1&token=xyz&b=2", "token"), "xyz");
    // A plain search for token= would stop inside mytoken= and return abc; the name must start the
    // query or follow an ampersand.
    EXPECT_EQ(query_value("mytoken=abc&token=xyz", "token"), "xyz");
    // A longer name that merely begins with the wanted one does not count, and a name not found
    // gives empty text.
    EXPECT_EQ(query_value("tokens=abc", "token"), "");
    EXPECT_EQ(query_value("", "token"), "");
    EXPECT_EQ(cookie_value("a=1; orvane_link=xyz", "orvane_link"), "xyz");
    // Cookies follow the same rule, and pairs may be split by a semicolon with no space after it.
    EXPECT_EQ(cookie_value("xorvane_link=abc;orvane_link=xyz", "orvane_link"), "xyz");
    EXPECT_EQ(cookie_value("a=1", "orvane_link"), "");
}

} // namespace
} // namespace orvane
