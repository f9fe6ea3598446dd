/*
 * Keeps GTK web windows by label and forwards each operation to the one it finds; an unknown label
 * is ignored. attach() must come first: without an application, creating a window, adding an
 * action and inhibiting idle all do nothing but return. Displays are read from GDK at each request
 * rather than cached. Changes to them are gathered into a single report, which reaches the
 * listener later through the main loop, the way posted tasks travel too.
 */
#include "platform/gtk/gtk_shell.h"

#include "platform/gtk/desktop_idle_inhibition.h"
#include "platform/gtk/main_loop_post.h"
#include "platform/gtk/monitor_names.h"

#include <cstdio>

namespace orvane {
namespace {

Display display_of(GdkMonitor* monitor, std::string name)
{
    GdkRectangle area, work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    // The factor is a whole number in GTK 3. A monitor of 1280x720 application pixels at 1280,0
    // with factor 2 is recorded as 2560x1440 at 2560,0.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    // GDK reports application pixels; the display record is in physical pixels.
    return Display{
        .name = std::move(name),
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

GtkShell::~GtkShell()
{
    // A stored listener means on_displays_changed has connected handlers. The display and its
    // monitors can outlive the shell, and those handlers carry its address, so they must go before
    // it does.
    GdkDisplay* display = displays_listener_ ? gdk_display_get_default() : nullptr;
    if (!display)
        return;
    g_signal_handlers_disconnect_by_data(display, this);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        g_signal_handlers_disconnect_by_data(gdk_display_get_monitor(display, i), this);
}

void GtkShell::attach(GtkApplication* app, const UiSource& ui, BridgeHandler bridge,
                      HudBackend overlay_backend)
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
    // A label already in use is refused and its window left untouched.
    if (!app_ || !ui_ || windows_.contains(options.label))
        return false;
    // A label to share with that matches no window gives null here, so the new window is still
    // created, just without a related view.
    const GtkWebWindow* related =
        options.shares_process_with.empty() ? nullptr : find(options.shares_process_with);
    try {
        // The window is built before the map takes the entry, so a constructor that throws leaves
        // no half-made window under the label.
        windows_.emplace(options.label,
                         std::make_unique<GtkWebWindow>(app_, options, *ui_, bridge_, overlay_backend_,
                                                        related ? related->view() : nullptr));
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[shell] window %s could not be created: %s\n", options.label.c_str(), e.what());
        return false;
    }
}

bool GtkShell::has_window(std::string_view label) const
{
    return find(label) != nullptr;
}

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

void GtkShell::set_display(std::string_view label, std::string_view display)
{
    if (auto* w = find(label))
        w->set_display(display);
}

void GtkShell::set_ignore_mouse(std::string_view label, bool ignore)
{
    if (auto* w = find(label))
        w->set_ignore_mouse(ignore);
}

void GtkShell::set_input_region(std::string_view label, std::span<const Rect> boxes)
{
    if (auto* w = find(label))
        w->set_input_region(boxes);
}

void GtkShell::set_keyboard_interactive(std::string_view label, bool on)
{
    if (auto* w = find(label))
        w->set_keyboard_interactive(on);
}

void GtkShell::set_drawn_area(std::string_view label, std::span<const Rect> boxes)
{
    if (auto* w = find(label))
        w->set_drawn_area(boxes);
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

void GtkShell::emit_text_then(std::string_view label, std::string_view event, std::string_view json_text,
                              std::function<void()> taken)
{
    // The window takes charge of the callback when there is one. Otherwise it runs here, before
    // this method returns, so a caller waiting for it before sending more is not left waiting; it
    // must therefore hold a function.
    if (auto* w = find(label))
        return w->emit_text(event, json_text, std::move(taken));
    taken();
}

std::optional<Display> GtkShell::primary_display() const
{
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    // GDK may name no primary monitor, as on Wayland; the caller then gets no display rather than
    // a guess.
    if (!monitor)
        return std::nullopt;
    // The name is taken from the full listing, so the primary display carries the same name here
    // as in displays().
    for (auto& named : named_monitors(display))
        if (named.monitor == monitor)
            return display_of(monitor, std::move(named.name));
    return std::nullopt;
}

std::vector<Display> GtkShell::displays() const
{
    std::vector<Display> all;
    for (auto& named : named_monitors(gdk_display_get_default()))
        all.push_back(display_of(named.monitor, std::move(named.name)));
    return all;
}

void GtkShell::add_action(std::string_view name, std::function<void()> activate)
{
    if (!app_)
        return;
    // The signal handler keeps the address of this function object. Holding it through a pointer
    // keeps that address fixed when actions_ grows and moves its elements.
    auto& callback = *actions_.emplace_back(std::make_unique<std::function<void()>>(std::move(activate)));
    GSimpleAction* action = g_simple_action_new(std::string(name).c_str(), nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer f) {
                         try {
                             (*static_cast<std::function<void()>*>(f))();
                         } catch (...) {
                             // Nothing may unwind into GLib.
                         }
                     }),
                     &callback);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
    // The action map holds its own reference, so ours is given up here.
    g_object_unref(action);
}

void GtkShell::on_displays_changed(std::function<void()> listener)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    // With a listener already in place the handlers are connected, and a later call only replaces
    // the listener. Connecting again would run each handler twice per signal.
    if (!displays_listener_) {
        g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitor_added), this);
        g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitor_removed), this);
        // Monitors present already raise no "monitor-added", so they are followed from here.
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            follow_monitor(gdk_display_get_monitor(display, i));
    }
    displays_listener_ = std::move(listener);
}

// A monitor's name, size and work area may arrive after it was added (as on Wayland), and may
// change later: each change counts as a change of the displays.
void GtkShell::follow_monitor(GdkMonitor* monitor)
{
    // Without a property name in the signal, a change of any property is reported.
    if (monitor)
        g_signal_connect(monitor, "notify", G_CALLBACK(on_monitor_changed), this);
}

void GtkShell::on_monitor_added(GdkDisplay*, GdkMonitor* monitor, gpointer self)
{
    auto* shell = static_cast<GtkShell*>(self);
    shell->follow_monitor(monitor);
    shell->report_displays_changed();
}

void GtkShell::on_monitor_removed(GdkDisplay*, GdkMonitor* monitor, gpointer self)
{
    // Something else may still hold a reference to the removed monitor; disconnecting keeps its
    // later notifications from counting as display changes.
    g_signal_handlers_disconnect_by_data(monitor, self);
    static_cast<GtkShell*>(self)->report_displays_changed();
}

void GtkShell::on_monitor_changed(GdkMonitor*, GParamSpec*, gpointer self)
{
    static_cast<GtkShell*>(self)->report_displays_changed();
}

// Once for a burst of changes, later: GDK is still taking the change in.
void GtkShell::report_displays_changed()
{
    // A monitor added and then notifying three times before the main loop gets to the report leads
    // to one call of the listener, not four.
    if (displays_report_pending_)
        return;
    displays_report_pending_ = true;
    post_to_main_loop([this] {
        // Cleared before the listener runs, so a change that comes up during the call queues
        // another report instead of being lost.
        displays_report_pending_ = false;
        // Read when the report runs, so a listener replaced in the meantime is the one called.
        if (displays_listener_)
            displays_listener_();
    });
}

void GtkShell::post(std::function<void()> task)
{
    post_to_main_loop(std::move(task));
}

} // namespace orvane
