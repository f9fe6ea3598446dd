/*
 * Covers the validation of service base URLs and their lookup from environment variables. The
 * first test feeds single values to checked_base_url, which returns a normalised URL or throws;
 * the second goes through service_urls_from with a map as the environment, so it sees the
 * defaults, the overrides and a failure in turn.
 */
#include "config/service_urls.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

TEST(BaseUrl, AcceptsHttpsAndLoopbackHttpOnly)
{
    struct Case {
        const char* value;
        const char* accepted; // the normalised URL, or nullptr when rejected
    };
    // Trailing slashes are dropped, but a path such as "/base" stays. Plain http is accepted for
    // localhost, [::1] and 127.x addresses; "127.0.0.1.evil.test" only begins like one and is a
    // host name, so it is refused. User info, a query or a missing scheme is refused even where
    // the host would do.
    for (auto c :
         {Case{"https://api.orvane.app", "https://api.orvane.app"},
          Case{"https://api.orvane.app/", "https://api.orvane.app"},
          Case{"https://example.test:8443/base/", "https://example.test:8443/base"},
          Case{"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
          Case{"http://127.9.0.1:8787", "http://127.9.0.1:8787"},
          Case{"http://localhost:8787/", "http://localhost:8787"},
          Case{"http://[::1]:8787", "http://[::1]:8787"}, Case{"http://api.orvane.app", nullptr},
          Case{"http://127.0.0.1.evil.test", nullptr}, Case{"http://192.168.1.2:8787", nullptr},
          Case{"ftp://127.0.0.1", nullptr}, Case{"https://user:pw@api.orvane.app", nullptr},
          Case{"https://api.orvane.app/?q=1", nullptr}, Case{"api.orvane.app", nullptr}, Case{"", nullptr}}) {
        if (c.accepted) {
            EXPECT_EQ(checked_base_url(c.value, "ORVANE_API_BASE_URL"), c.accepted) << c.value;
        } else {
            try {
                checked_base_url(c.value, "ORVANE_API_BASE_URL");
                ADD_FAILURE() << "accepted " << c.value;
            } catch (const ConfigError& e) {
                // The error must name the variable, so that whoever set it knows which one to
                // correct.
                EXPECT_NE(std::string(e.what()).find("ORVANE_API_BASE_URL"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(ServiceUrls, DefaultToTheLocalSimulatorAndFollowTheEnvironment)
{
    std::map<std::string, std::string, std::less<>> env;
    // Captures the map by reference, so the later changes to env are seen by the next call.
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional(it->second);
    };
    auto defaults = service_urls_from(lookup);
    EXPECT_EQ(defaults.api_base_url, "http://127.0.0.1:8787");
    EXPECT_EQ(defaults.web_base_url, "http://127.0.0.1:8787");

    env["ORVANE_API_BASE_URL"] = "https://api.example.test/";
    env["ORVANE_WEB_BASE_URL"] = "https://example.test";
    auto overridden = service_urls_from(lookup);
    EXPECT_EQ(overridden.api_base_url, "https://api.example.test");
    EXPECT_EQ(overridden.web_base_url, "https://example.test");

    // The API URL is still a valid one here, so the exception can only come from the web URL.
    env["ORVANE_WEB_BASE_URL"] = "http://example.test";
    EXPECT_THROW(service_urls_from(lookup), ConfigError);
}

} // namespace
} // namespace orvane
