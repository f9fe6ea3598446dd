/*
 * Names the origin the UI is loaded from, builds page addresses on it, and tells whether another
 * address has that same origin.
 */
#include "config/ui_source.h"

#include <glib.h>

#include <memory>

namespace orvane {
namespace {

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

UriPtr parse(std::string_view text)
{
    std::string s(text);
    return UriPtr(g_uri_parse(s.c_str(), G_URI_FLAGS_NONE, nullptr));
}

bool same_text(const char* a, const char* b)
{
    // Two absent parts match, but an absent part never matches a present one.
    return (!a && !b) || (a && b && g_ascii_strcasecmp(a, b) == 0);
}

} // namespace

UiSource UiSource::embedded()
{
    return UiSource(std::string(app_scheme) + "://app");
}

UiSource UiSource::dev_server()
{
    return UiSource("http://127.0.0.1:1420");
}

std::string UiSource::page_url(std::string_view path) const
{
    return origin_ + std::string(path);
}

bool UiSource::is_own(std::string_view uri) const
{
    auto own = parse(origin_);
    auto other = parse(uri);
    return own && other && same_text(g_uri_get_scheme(own.get()), g_uri_get_scheme(other.get())) &&
           same_text(g_uri_get_host(own.get()), g_uri_get_host(other.get())) &&
           g_uri_get_port(own.get()) == g_uri_get_port(other.get()) && !g_uri_get_userinfo(other.get());
}

} // namespace orvane
