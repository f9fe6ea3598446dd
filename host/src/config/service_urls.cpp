/*
 * Picks each of the two base URLs from an environment lookup or a compile-time default and
 * validates the result. service_urls_from chooses the text; checked_base_url parses it with GLib
 * and either returns it or throws. The defaults pass through the same check as the overrides, so
 * an unusable packaged value is rejected too.
 */
#include "config/service_urls.h"

#include <glib.h>

#include <cstdio>
#include <memory>

namespace orvane {
namespace {

#ifndef ORVANE_PACKAGED_API_BASE_URL
#define ORVANE_PACKAGED_API_BASE_URL ""
#endif
#ifndef ORVANE_PACKAGED_WEB_BASE_URL
#define ORVANE_PACKAGED_WEB_BASE_URL ""
#endif

// A release build names the service's origins; a development build defaults to the simulator.
constexpr std::string_view simulator_base_url = "http://127.0.0.1:8787";
constexpr std::string_view packaged_api_base_url = ORVANE_PACKAGED_API_BASE_URL;
constexpr std::string_view packaged_web_base_url = ORVANE_PACKAGED_WEB_BASE_URL;
constexpr std::string_view default_api_base_url =
    packaged_api_base_url.empty() ? simulator_base_url : packaged_api_base_url;
constexpr std::string_view default_web_base_url =
    packaged_web_base_url.empty() ? simulator_base_url : packaged_web_base_url;

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// Judges the host by its text alone and resolves no name, so a hostname other than localhost is
// refused even if it points to 127.0.0.1.
bool is_loopback(std::string_view host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as a dotted quad.
    unsigned a, b, c, d;
    char rest;
    std::string h(host);
    return std::sscanf(h.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 && b < 256 &&
           c < 256 && d < 256;
}

} // namespace

std::string checked_base_url(std::string_view value, std::string_view setting)
{
    auto fail = [&](std::string_view why) {
        return ConfigError(std::string(setting) + " \"" + std::string(value) + "\" " + std::string(why));
    };
    std::string text(value);
    std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri || !g_uri_get_host(uri.get()) || *g_uri_get_host(uri.get()) == '\0')
        throw fail("is not an absolute URL");
    std::string scheme = g_uri_get_scheme(uri.get());
    std::string host = g_uri_get_host(uri.get());
    if (g_uri_get_userinfo(uri.get()) || g_uri_get_query(uri.get()) || g_uri_get_fragment(uri.get()))
        throw fail("must not carry user info, a query or a fragment");
    if (scheme != "https" && !(scheme == "http" && is_loopback(host)))
        throw fail("must use HTTPS (plain HTTP only on a loopback address)");
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

ServiceUrls service_urls_from(const EnvLookup& env)
{
    auto pick = [&](std::string_view name, std::string_view fallback) {
        // A variable that is set but empty counts as unset and takes the fallback.
        auto value = env(name);
        return checked_base_url(value && !value->empty() ? *value : std::string(fallback), name);
    };
    return {pick("ORVANE_API_BASE_URL", default_api_base_url),
            pick("ORVANE_WEB_BASE_URL", default_web_base_url)};
}

} // namespace orvane
