/*
 * Builds the application's configuration from an environment lookup passed in as a function, so
 * the real environment plays no part. One test pins the packaged values, another shows that a
 * rejected service URL stops the build with a ConfigError, and the last checks the version format.
 */
#include "config/app_config.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Every variable looks unset, which leaves the built-in defaults.
std::optional<std::string> no_environment(std::string_view)
{
    return std::nullopt;
}

TEST(AppConfig, CarriesThePackagedIdentityAndSettings)
{
    auto config = build_app_config(no_environment);
    EXPECT_EQ(config.identity.product_name, "Orvane");
    EXPECT_EQ(config.identity.version, "0.4.101");
    EXPECT_EQ(config.identity.description, "Orvane — Desktop Metrics HUD");
    EXPECT_EQ(config.identity.package_name, "orvane-desktop");
    EXPECT_FALSE(config.identity.app_id.empty());
    EXPECT_EQ(config.deep_link_scheme, "orvane");
    EXPECT_EQ(config.updater.endpoint, config.service.api_base_url + "/desktop/releases/latest.json");
}

TEST(AppConfig, FailsOnAnUnusableServiceUrl)
{
    auto env = [](std::string_view name) -> std::optional<std::string> {
        // Plain http to a host that is not loopback is refused; other variables stay unset.
        return name == "ORVANE_API_BASE_URL" ? std::optional<std::string>("http://api.example.test")
                                             : std::nullopt;
    };
    EXPECT_THROW(build_app_config(env), ConfigError);
}

TEST(SemanticVersion, AcceptsOnlyMajorMinorPatch)
{
    for (auto v : {"0.4.101", "1.0.0", "2.10.3-beta.1", "1.0.0+build.5"})
        EXPECT_TRUE(is_semantic_version(v)) << v;
    // "01.2.3" fails for its leading zero, although it has three parts.
    for (auto v : {"0.4", "01.2.3", "1.2.3.4", "v1.2.3", ""})
        EXPECT_FALSE(is_semantic_version(v)) << v;
}

} // namespace
} // namespace orvane
