#include "facilities/url_opener.h"

#include <gio/gio.h>

namespace orvane {

std::optional<std::string> UrlOpener::refusal(std::string_view url, Allowed allowed)
{
    std::string text(url);
    g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return "\"" + text + "\" is not a URL";
    std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    bool web = scheme == "https" || (allowed == Allowed::anchor_links && scheme == "http");
    if (web && host && *host)
        return std::nullopt;
    if (allowed == Allowed::anchor_links && (scheme == "mailto" || scheme == "tel"))
        return std::nullopt;
    return allowed == Allowed::https_only ? "only HTTPS URLs may be opened, not \"" + text + "\""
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
