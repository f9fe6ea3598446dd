#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvane {

inline constexpr int tray_icon_size = 22;

// The tray's hill: a black silhouette with a blunt top on a transparent background, given as
// the alpha of each pixel (rows top to bottom, columns left to right).
using TrayIconAlpha = std::array<std::array<std::uint8_t, tray_icon_size>, tray_icon_size>;
extern const TrayIconAlpha tray_icon_alpha;

// The hill as a 22×22 RGBA PNG, black wherever it is not transparent.
std::string tray_icon_png();

} // namespace orvane
