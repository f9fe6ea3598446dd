#pragma once

#include <span>
#include <string_view>

namespace orvane {

// Scripts injected into every page (real .js files embedded at build time).
std::string_view bridge_script();
std::string_view shell_open_script();

// The default window icon: 32 x 32 pixels, raw RGBA, 8 bits per channel.
inline constexpr int window_icon_size = 32;
std::span<const unsigned char> default_window_icon_rgba();

} // namespace orvane
