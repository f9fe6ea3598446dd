/*
 * Fills a `DisplaySession` from environment variables and a short Wayland connection of its own,
 * closed again before returning. Each early return leaves the remaining fields at their defaults,
 * so a session without a reachable compositor reports just the X display. The X side is judged by
 * a non-empty DISPLAY alone, with no connection made.
 */
#include "platform/gtk/display_session_probe.h"

#include <glib.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace orvane {
namespace {

constexpr std::string_view layer_shell_interface = "zwlr_layer_shell_v1";

struct DisplayDisconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroy {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

// Called once per interface the compositor advertises; `found` is the `bool` given when the
// listener was added, and it is only ever set to true.
void on_global(void* found, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (interface && layer_shell_interface == interface)
        *static_cast<bool*>(found) = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener{.global = on_global, .global_remove = on_global_remove};

// GDK_BACKEND may already rule Wayland out (for example "x11"); "*" and a list that starts
// with "wayland" leave it in.
bool gdk_may_use_wayland()
{
    const char* backends = g_getenv("GDK_BACKEND");
    if (!backends || !*backends)
        return true;
    // Only the first entry counts: "wayland,x11" gives "wayland" and passes, "x11,wayland" gives
    // "x11" and does not.
    const std::string_view first(backends, std::strcspn(backends, ","));
    return first == "*" || first == "wayland";
}

} // namespace

DisplaySession probe_display_session()
{
    const char* x_display = g_getenv("DISPLAY");
    DisplaySession session{.x_display = x_display && *x_display};
    if (!gdk_may_use_wayland())
        return session;
    // The same socket GDK would connect to: $WAYLAND_DISPLAY, or "wayland-0".
    std::unique_ptr<wl_display, DisplayDisconnect> display(wl_display_connect(nullptr));
    if (!display)
        return session;
    session.wayland = true;
    // Declared after `display` so that it is destroyed first, while the connection it belongs to
    // is still open.
    std::unique_ptr<wl_registry, RegistryDestroy> registry(wl_display_get_registry(display.get()));
    // The advertisements arrive during the round trip, which blocks until the compositor has
    // answered; without it `layer_shell` would stay unset.
    if (registry && wl_registry_add_listener(registry.get(), &registry_listener, &session.layer_shell) == 0)
        wl_display_roundtrip(display.get());
    return session;
}

} // namespace orvane
