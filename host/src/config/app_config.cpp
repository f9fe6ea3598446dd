/*
 * Assembles the configuration record in two steps: the values fixed at build time, then those that
 * depend on the environment. The full builder starts from the packaged part, so both agree on
 * identity, UI source and link scheme.
 */
#include "config/app_config.h"

#include "text/semantic_version.h"

// Packaged settings, given by the build (see host/CMakeLists.txt).
#ifndef ORVANE_APP_ID
#define ORVANE_APP_ID "app.orvane.desktop"
#endif
#ifndef ORVANE_VERSION
#define ORVANE_VERSION "0.4.101"
#endif
#ifndef ORVANE_UPDATER_PUBLIC_KEY
#define ORVANE_UPDATER_PUBLIC_KEY ""
#endif

namespace orvane {

bool is_semantic_version(std::string_view version)
{
    // The program's own version is written bare: the "v" of a release tag is not part of it.
    return !version.starts_with('v') && SemanticVersion::parse(version).has_value();
}

AppConfig packaged_app_config()
{
    // Designated initializers must follow the order in which AppConfig declares its fields.
    return AppConfig{
        .identity = {.product_name = "Orvane",
                     .version = ORVANE_VERSION,
                     .description = "Orvane — Desktop Metrics HUD",
                     .package_name = "orvane-desktop",
                     .app_id = ORVANE_APP_ID},
#ifdef ORVANE_DEV_UI
        .ui = UiSource::dev_server(),
#else
        .ui = UiSource::embedded(),
#endif
        .deep_link_scheme = "orvane",
        .service = {},
        .updater = {},
    };
}

AppConfig build_app_config(const EnvLookup& env)
{
    AppConfig config = packaged_app_config();
    config.service = service_urls_from(env);
    if (!is_semantic_version(config.identity.version))
        throw ConfigError("version \"" + config.identity.version + "\" is not a semantic version");
    // Built from the service URLs set above, so an override of the API base moves the release feed
    // with it; this must stay after that assignment.
    config.updater = {.endpoint = config.service.api_base_url + "/desktop/releases/latest.json",
                      .public_key = ORVANE_UPDATER_PUBLIC_KEY};
    return config;
}

} // namespace orvane
