/*
 * Tries the mechanisms in order of preference and returns the first that yields an object, so the
 * result is never null.
 */
#include "shortcut/desktop_shortcut.h"

#include "shortcut/portal_global_shortcut.h"
#include "shortcut/x11_key_grab.h"

namespace orvane {

std::unique_ptr<GlobalShortcut> desktop_global_shortcut()
{
    if (auto portal = PortalGlobalShortcut::on_session_bus())
        return portal;
    if (auto grab = X11KeyGrab::on_default_display())
        return grab;
    return std::make_unique<NoGlobalShortcut>();
}

} // namespace orvane
