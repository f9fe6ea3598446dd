#include "facilities/url_opener.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(UrlOpener, PageMayOpenHttpsOnlyAnchorsAlsoWebMailAndPhoneLinks)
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
