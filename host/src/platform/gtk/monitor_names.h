#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// GDK's monitors in GDK's order, each with the name the shell gives its display.
struct NamedMonitor {
    GdkMonitor* monitor; // owned by the GdkDisplay
    std::string name;
};
std::vector<NamedMonitor> named_monitors(GdkDisplay* display);

// The monitor of that name, else the primary one, else the first; null when there is none.
GdkMonitor* monitor_named_or_primary(GdkDisplay* display, std::string_view name);

} // namespace orvane
