#include "facilities/url_opener.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(UrlOpener, OnlyHttpsUrlsWithAHostOrLoopbackHttpMayBeOpened)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://orvane.test/login?desktop=1234", true},
        {"HTTPS://orvane.test/", true},
        {"http://orvane.test/", false},
        // The local stand-in service serves its sign-in page over plain HTTP on loopback.
        {"http://127.0.0.1:8787/login?desktop=1234", true},
        {"http://localhost:8787/login", true},
        {"http://[::1]:8787/login", true},
        {"http://127.0.0.1.orvane.test/", false},
        {"http://10.0.0.1/", false},
        {"mailto:help@orvane.test", false},
        {"https:///no-host", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"orvane://auth/callback", false},
        {"not a url", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(!UrlOpener::refusal(url), allowed) << url;
    // A refused link is reported, not opened.
    EXPECT_TRUE(UrlOpener::open("file:///etc/passwd").has_value());
}

} // namespace
} // namespace orvane
