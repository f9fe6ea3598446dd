#pragma once

#include "config/embedded_file.h"

namespace orvane {

// The tray's icons, compiled in from host/icons: "orvane-tray-symbolic.svg", a symbolic icon that
// GTK-based tray hosts recolour to the panel's text colour, and "orvane.svg", the full-colour
// application icon, which reads on dark and light panels alike, for trays that draw icons as given.
extern const EmbeddedFile tray_icon_files[];
extern const std::size_t tray_icon_files_count;

inline constexpr const char* tray_symbolic_icon = "orvane-tray-symbolic";
inline constexpr const char* tray_colour_icon = "orvane";

} // namespace orvane
