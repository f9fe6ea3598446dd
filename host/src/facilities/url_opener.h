#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Opens HTTPS links for the page in the desktop's default browser (plain HTTP on loopback,
// where the local stand-in service runs).
class UrlOpener {
  public:
    // Nothing on success, else why the link was refused or could not be opened.
    static std::optional<std::string> open(std::string_view url);

    // Why `url` may not be opened (anything but an HTTPS URL with a host, or an HTTP URL on
    // loopback), or nothing when it may.
    static std::optional<std::string> refusal(std::string_view url);
};

} // namespace orvane
