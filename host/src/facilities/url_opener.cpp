#include "facilities/url_opener.h"

#include <gio/gio.h>

#include <string>

namespace orvane {
namespace {

// Plain HTTP is accepted from the page on loopback only, where the local stand-in service runs.
bool is_loopback(const char* host)
{
    if (g_ascii_strcasecmp(host, "localhost") == 0)
        return true;
    std::string bare(host);
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    g_autoptr(GInetAddress) address = g_inet_address_new_from_string(bare.c_str());
    return address && g_inet_address_get_is_loopback(address);
}

} // namespace

std::optional<std::string> UrlOpener::refusal(std::string_view url, Allowed allowed)
{
    std::string text(url);
    g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return "\"" + text + "\" is not a URL";
    std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    bool has_host = host && *host;
    bool web = scheme == "https" ||
               (scheme == "http" && (allowed == Allowed::anchor_links || (has_host && is_loopback(host))));
    if (web && has_host)
        return std::nullopt;
    if (allowed == Allowed::anchor_links && (scheme == "mailto" || scheme == "tel"))
        return std::nullopt;
    return allowed == Allowed::https_only
               ? "only HTTPS URLs (or HTTP on loopback) may be opened, not \"" + text + "\""
               : "links of this kind are not opened: \"" + text + "\"";
}

std::optional<std::string> UrlOpener::open(std::string_view url, Allowed allowed)
{
    if (auto refused = refusal(url, allowed))
        return refused;
    std::string text(url);
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error))
        return std::string("cannot open the link: ") + error->message;
    return std::nullopt;
}

} // namespace orvane
