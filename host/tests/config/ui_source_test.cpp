/*
 * Checks the two places the UI can be loaded from, the embedded pages and the local development
 * server: the URLs each builds for a page and the addresses each accepts as its own.
 */
#include "config/ui_source.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(UiSource, PagesLiveUnderTheApplicationsOwnScheme)
{
    EXPECT_EQ(UiSource::embedded().page_url("/hud"), "orvane-app://app/hud");
    EXPECT_EQ(UiSource::dev_server().page_url("/settings"), "http://127.0.0.1:1420/settings");
}

TEST(UiSource, OnlyItsOwnOriginIsAdmitted)
{
    struct Case {
        const char* uri;
        bool embedded_admits;
        bool dev_admits;
    };
    for (auto c :
         {Case{"orvane-app://app/settings", true, false}, Case{"orvane-app://APP/hud?x=1#y", true, false},
          Case{"orvane-app://app", true, false}, Case{"orvane-app://other/settings", false, false},
          Case{"orvane-app://app@evil.test/settings", false, false},
          Case{"orvane-app://app:80/settings", false, false}, Case{"http://127.0.0.1:1420/hud", false, true},
          Case{"http://127.0.0.1:1421/hud", false, false}, Case{"http://localhost:1420/hud", false, false},
          Case{"https://127.0.0.1:1420/hud", false, false},
          Case{"https://evil.test/orvane-app://app", false, false}, Case{"about:blank", false, false},
          Case{"", false, false}}) {
        EXPECT_EQ(UiSource::embedded().is_own(c.uri), c.embedded_admits) << c.uri;
        EXPECT_EQ(UiSource::dev_server().is_own(c.uri), c.dev_admits) << c.uri;
    }
}

} // namespace
} // namespace orvane
