#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane {

// A packaged or run-time setting that cannot be used; start-up reports it and stops.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The service's two base URLs, without a trailing slash.
struct ServiceUrls {
    std::string api_base_url;
    std::string web_base_url;
};

// Reads an environment variable; empty optional when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// Checks one base URL: HTTPS, or plain HTTP on a loopback address; no user info, query or
// fragment. Returns it without a trailing slash, or throws ConfigError naming `setting`.
std::string checked_base_url(std::string_view value, std::string_view setting);

// The packaged defaults, overridden by ORVANE_API_BASE_URL and ORVANE_WEB_BASE_URL.
ServiceUrls service_urls_from(const EnvLookup& env);

} // namespace orvane
