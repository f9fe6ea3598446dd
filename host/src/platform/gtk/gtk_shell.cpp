#include "platform/gtk/gtk_shell.h"

#include "platform/gtk/desktop_idle_inhibition.h"
#include "platform/gtk/main_loop_post.h"

#include <cstdio>

namespace orvane {
namespace {

Display display_of(GdkMonitor* monitor)
{
    GdkRectangle area, work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    // GDK reports application pixels; the display record is in physical pixels.
    return Display{
        .width = static_cast<std::uint32_t>(area.width * scale),
        .height = static_cast<std::uint32_t>(area.height * scale),
        .x = area.x * scale,
        .y = area.y * scale,
        .work_x = work.x * scale,
        .work_y = work.y * scale,
        .work_width = static_cast<std::uint32_t>(work.width * scale),
        .work_height = static_cast<std::uint32_t>(work.height * scale),
        .scale = static_cast<double>(scale),
    };
}

} // namespace

void GtkShell::attach(GtkApplication* app, const UiSource& ui, BridgeHandler bridge, HudBackend overlay_backend)
{
    app_ = app;
    overlay_backend_ = overlay_backend;
    ui_ = ui;
    bridge_ = std::move(bridge);
}

GtkWebWindow* GtkShell::find(std::string_view label) const
{
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

bool GtkShell::create_window(const WindowOptions& options)
{
    if (!app_ || !ui_ || windows_.contains(options.label))
        return false;
    const GtkWebWindow* related = options.shares_process_with.empty() ? nullptr : find(options.shares_process_with);
    try {
        windows_.emplace(options.label, std::make_unique<GtkWebWindow>(app_, options, *ui_, bridge_, overlay_backend_,
                                                                       related ? related->view() : nullptr));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[shell] window %s could not be created: %s\n", options.label.c_str(), e.what());
        return false;
    }
}

bool GtkShell::has_window(std::string_view label) const { return find(label) != nullptr; }

std::unique_ptr<IdleInhibition> GtkShell::inhibit_idle(std::string_view reason)
{
    if (!app_)
        return nullptr;
    return std::make_unique<DesktopIdleInhibition>(app_, std::string(reason));
}

void GtkShell::show(std::string_view label)
{
    if (auto* w = find(label))
        w->show();
}

void GtkShell::hide(std::string_view label)
{
    if (auto* w = find(label))
        w->hide();
}

void GtkShell::focus(std::string_view label)
{
    if (auto* w = find(label))
        w->focus();
}

void GtkShell::set_size(std::string_view label, double width, double height)
{
    if (auto* w = find(label))
        w->set_size(width, height);
}

void GtkShell::set_position(std::string_view label, double x, double y)
{
    if (auto* w = find(label))
        w->set_position(x, y);
}

void GtkShell::set_ignore_mouse(std::string_view label, bool ignore)
{
    if (auto* w = find(label))
        w->set_ignore_mouse(ignore);
}

void GtkShell::float_above_others(std::string_view label)
{
    if (auto* w = find(label))
        w->float_above_others();
}

void GtkShell::run_script(std::string_view label, std::string_view script)
{
    if (auto* w = find(label))
        w->run_script(script);
}

void GtkShell::emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload)
{
    if (auto* w = find(label))
        w->emit(event, payload);
}

void GtkShell::emit_text_to(std::string_view label, std::string_view event, std::string_view json_text)
{
    if (auto* w = find(label))
        w->emit_text(event, json_text);
}

std::optional<Display> GtkShell::primary_display() const
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor)
        return std::nullopt;
    return display_of(monitor);
}

std::vector<Display> GtkShell::displays() const
{
    std::vector<Display> all;
    GdkDisplay* display = gdk_display_get_default();
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
            all.push_back(display_of(monitor));
    return all;
}

void GtkShell::post(std::function<void()> task) { post_to_main_loop(std::move(task)); }

} // namespace orvane
