#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Opens links in the user's default handler (the desktop's default browser for web links).
// The page may open HTTPS URLs (plain HTTP on loopback, for the local stand-in service); the links of anchors
// that the page opens in a new window may also be plain HTTP, mail and telephone links.
class UrlOpener {
  public:
    enum class Allowed { https_only, anchor_links };

    // Nothing on success, else why the link was refused or could not be opened.
    static std::optional<std::string> open(std::string_view url, Allowed allowed = Allowed::https_only);

    // Why `url` may not be opened, or nothing when it may.
    static std::optional<std::string> refusal(std::string_view url, Allowed allowed);
};

} // namespace orvane
