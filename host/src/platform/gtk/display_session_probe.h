#pragma once

#include "platform/hud_backend.h"

namespace orvane {

// Looks at the desktop session before GDK opens a display: whether GDK would pick Wayland,
// whether that compositor offers layer shell (by its advertised protocols, never by the
// desktop's name), and whether an X server is reachable for a fallback.
DisplaySession probe_display_session();

} // namespace orvane
