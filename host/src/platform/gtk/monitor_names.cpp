/*
 * Pairs GDK monitors with display names and looks one up by name, reading the monitor list afresh
 * on each call.
 */
#include "platform/gtk/monitor_names.h"

#include "platform/display.h"

namespace orvane {

std::vector<NamedMonitor> named_monitors(GdkDisplay* display)
{
    std::vector<NamedMonitor> monitors;
    std::vector<DisplayIdentity> identities;
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        // A skipped monitor enters neither vector, so index i means the same monitor in both and
        // names[i] fits monitors[i].
        if (!monitor)
            continue;
        const char* manufacturer = gdk_monitor_get_manufacturer(monitor);
        const char* model = gdk_monitor_get_model(monitor);
        identities.push_back({manufacturer ? manufacturer : "", model ? model : ""});
        monitors.push_back({monitor, {}});
    }
    auto names = display_names(identities);
    for (std::size_t i = 0; i < monitors.size(); ++i)
        monitors[i].name = std::move(names[i]);
    return monitors;
}

GdkMonitor* monitor_named_or_primary(GdkDisplay* display, std::string_view name)
{
    if (!display)
        return nullptr;
    // With two equal names the first in GDK's order wins. The pointer stays valid after the
    // temporary list is gone, because the display owns the monitor.
    if (!name.empty())
        for (const auto& named : named_monitors(display))
            if (named.name == name)
                return named.monitor;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // GDK may report no primary monitor, as on Wayland.
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

} // namespace orvane
