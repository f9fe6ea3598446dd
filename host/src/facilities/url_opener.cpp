/*
 * Vets a URL with GLib's parser and launches it only if it passes, so open() runs refusal() first
 * and both report failure as text, success as nullopt.
 */
#include "facilities/url_opener.h"

#include <gio/gio.h>

namespace orvane {
namespace {

// Plain HTTP is accepted on loopback only, where the local stand-in service serves its
// sign-in page (the service's base URLs follow the same rule).
bool is_loopback(std::string host)
{
    if (g_ascii_strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    // GLib's address parser takes no brackets, so "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    g_autoptr(GInetAddress) address = g_inet_address_new_from_string(host.c_str());
    return address && g_inet_address_get_is_loopback(address);
}

} // namespace

std::optional<std::string> UrlOpener::refusal(std::string_view url)
{
    std::string text(url);
    g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    // A URL that fails to parse leaves host null, as does one without an authority, such as
    // "mailto:a".
    if (!host || !*host)
        return "only HTTPS URLs may be opened, not \"" + text + "\"";
    std::string_view scheme = g_uri_get_scheme(uri);
    if (scheme == "https" || (scheme == "http" && is_loopback(host)))
        return std::nullopt;
    return "only HTTPS URLs may be opened, not \"" + text + "\"";
}

std::optional<std::string> UrlOpener::open(std::string_view url)
{
    if (auto refused = refusal(url))
        return refused;
    std::string text(url);
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error))
        return std::string("cannot open the link: ") + error->message;
    return std::nullopt;
}

} // namespace orvane
