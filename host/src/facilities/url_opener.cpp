#include "facilities/url_opener.h"

#include <gio/gio.h>

namespace orvane {

std::optional<std::string> UrlOpener::refusal(std::string_view url)
{
    std::string text(url);
    g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    if (uri && std::string_view(g_uri_get_scheme(uri)) == "https" && host && *host)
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
