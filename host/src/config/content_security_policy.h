#pragma once

#include <string_view>

namespace orvane {

// The policy every page of the UI is served with, by the application's URI scheme and by the HUD
// server alike: the pages run only their own bundle (scripts, styles, fonts, images and requests
// from their own origin), nothing framed, framing them or posting forms anywhere.
inline constexpr std::string_view content_security_policy =
    "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; img-src 'self'; "
    "connect-src 'self'; frame-src 'none'; frame-ancestors 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

} // namespace orvane
