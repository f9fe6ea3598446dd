/*
 * Checks from one table which URLs HttpScope lets through for a given base URL. A URL passes when
 * its scheme, host and port all match those of the base, and a plain HTTP base is accepted for
 * loopback hosts only.
 */
#include "facilities/http_scope.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct ScopeCase {
    const char* base;
    const char* url;
    bool allowed;
};

TEST(HttpScope, OnlyTheOriginOfTheApiBaseUrl)
{
    // Port 443 is the default for https, so writing it out changes nothing, and scheme and host
    // ignore case. The two evil.test rows that begin with the base URL would pass a plain prefix
    // comparison: in the one with `@`, everything before that sign is user info and the host is
    // evil.test.
    const ScopeCase cases[] = {
        {"https://api.orvane.test", "https://api.orvane.test/api/v1/me", true},
        {"https://api.orvane.test", "https://api.orvane.test:443/api/v1/me?x=1", true},
        {"https://api.orvane.test", "HTTPS://API.orvane.test/path", true},
        {"https://api.orvane.test/", "https://api.orvane.test", true},
        {"https://api.orvane.test", "http://api.orvane.test/api/v1/me", false},   // another scheme
        {"https://api.orvane.test", "https://api.orvane.test:8443/", false},      // another port
        {"https://api.orvane.test", "https://evil.test/", false},                 // another host
        {"https://api.orvane.test", "https://api.orvane.test.evil.test/", false}, // a longer host
        {"https://api.orvane.test", "https://api.orvane.test@evil.test/", false}, // user info
        {"https://api.orvane.test", "ftp://api.orvane.test/", false},
        {"https://api.orvane.test", "/api/v1/me", false},                            // not absolute
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787/api/v1/ride-stream", true}, // loopback simulator
        {"http://localhost:8787", "http://localhost:8787/x", true},
        {"http://[::1]:8787", "http://[::1]:8787/x", true},
        {"http://127.0.0.1:8787", "http://127.0.0.1:8788/x", false},
        {"http://127.0.0.1:8787", "https://127.0.0.1:8787/x", false},
        {"http://api.orvane.test", "http://api.orvane.test/x", false}, // plain HTTP off loopback
        {"http://127.evil.test", "http://127.evil.test/x", false},     // not a loopback address
        {"not a url", "https://api.orvane.test/", false},
    };
    for (const auto& c : cases) {
        auto refusal = HttpScope(c.base).refusal(c.url);
        // refusal() returns a reason for a refused URL and nothing for an allowed one, hence the
        // negation.
        EXPECT_EQ(!refusal.has_value(), c.allowed) << c.base << " " << c.url;
        if (refusal) {
            EXPECT_FALSE(refusal->empty());
        }
    }
}

} // namespace
} // namespace orvane
