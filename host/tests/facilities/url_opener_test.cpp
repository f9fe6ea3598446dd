#include "facilities/url_opener.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(UrlOpener, PageMayOpenHttpsAndLoopbackHttpAnchorsAlsoWebMailAndPhoneLinks)
{
    using A = UrlOpener::Allowed;
    struct Case {
        const char* url;
        bool page;
        bool anchor;
    };
    const Case cases[] = {
        {"https://orvane.test/login?desktop=1234", true, true},
        {"HTTPS://orvane.test/", true, true},
        {"http://orvane.test/", false, true},
        // The local stand-in service serves its sign-in page over plain HTTP on loopback.
        {"http://127.0.0.1:8787/login?desktop=1234", true, true},
        {"http://localhost:8787/login", true, true},
        {"http://[::1]:8787/login", true, true},
        {"http://127.0.0.1.orvane.test/", false, true},
        {"http://10.0.0.1/", false, true},
        {"mailto:help@orvane.test", false, true},
        {"tel:+123", false, true},
        {"https:///no-host", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"orvane://auth/callback", false, false},
        {"not a url", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!UrlOpener::refusal(c.url, A::https_only), c.page) << c.url;
        EXPECT_EQ(!UrlOpener::refusal(c.url, A::anchor_links), c.anchor) << c.url;
    }
    // A refused link is reported, not opened.
    EXPECT_TRUE(UrlOpener::open("file:///etc/passwd").has_value());
}

} // namespace
} // namespace orvane
