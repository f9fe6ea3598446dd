#pragma once

#include "shortcut/global_shortcut.h"

#include <memory>

namespace orvane {

// The desktop's way to hold a global shortcut: the desktop portal's GlobalShortcuts where the
// session offers it, else a passive key grab where the display is X11 (XWayland included), else
// none (the settings window then names the command to bind in the desktop's keyboard settings).
// Call it on the main thread once GDK's display is open.
std::unique_ptr<GlobalShortcut> desktop_global_shortcut();

} // namespace orvane
