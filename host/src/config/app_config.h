#pragma once

#include "config/service_urls.h"
#include "config/ui_source.h"

#include <string>

namespace orvane {

// Who the application is.
struct AppIdentity {
    std::string product_name;
    std::string version;
    std::string description;
    std::string package_name;
    std::string app_id; // reverse-domain identifier, also the single-instance name on the session bus
};

struct UpdaterSettings {
    std::string endpoint;   // the release feed on the service's API host
    std::string public_key; // verifies release signatures; empty until a release key is packaged
};

// The read-only configuration record, built once at start-up.
struct AppConfig {
    AppIdentity identity;
    UiSource ui;
    std::string deep_link_scheme;
    ServiceUrls service;
    UpdaterSettings updater;
};

// The part of the record that the environment cannot change (identity, UI source, link
// scheme), for what must happen before the whole record is built; the rest is empty.
AppConfig packaged_app_config();

// Builds the record from the packaged settings and the environment's base-URL overrides.
// Throws ConfigError when a value cannot be used.
AppConfig build_app_config(const EnvLookup& env);

// Whether `version` is a semantic version ("0.4.101", optionally with "-pre" or "+build").
bool is_semantic_version(std::string_view version);

} // namespace orvane
