/*
 * Checks, address by address, which ones opens_in_default_handler lets out to the desktop and
 * which it refuses.
 */
#include "platform/external_link.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

TEST(ExternalLink, OnlyWebMailAndPhoneAddressesLeaveTheApplication)
{
    struct Case {
        std::string address;
        bool opens;
    };
    for (const auto& c : {Case{"https://orvane.app/help", true}, Case{"http://example.test", true},
                          Case{"mailto:help@orvane.app", true}, Case{"tel:+4412345", true},
                          Case{"https://", false}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"orvane-app://app/hud", false},
                          Case{"ftp://example.test", false}, Case{"HTTPS://example.test", false},
                          Case{std::string("https://a.test/\nx"), false}, Case{"", false}})
        EXPECT_EQ(opens_in_default_handler(c.address), c.opens) << c.address;
}

} // namespace
} // namespace orvane
