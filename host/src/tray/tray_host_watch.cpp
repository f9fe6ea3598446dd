/*
 * Keeps two flags, one for a registered StatusNotifier host and one for an owned XEmbed tray
 * selection, and reports when the answer they give together changes. The constructor fills both
 * directly, without a callback; from then on D-Bus name events, watcher signals and XFixes events,
 * delivered by the main loop, lead to update(), the one place that calls `on_change_`. Each source
 * passes the other source's flag back unchanged. The callbacks hold a bare pointer to the object,
 * so the destructor has to end what the constructor and the callbacks registered.
 */
#include "tray/tray_host_watch.h"

#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

#include <string>

namespace orvane {
namespace {

constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";

// Reads the answer to Properties.Get of IsStatusNotifierHostRegistered, and drops it; false for
// no answer.
bool host_registered(GVariant* reply)
{
    if (!reply)
        return false;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The type is tested first because g_variant_get_boolean accepts only a boolean; an answer of
    // another type counts as no host.
    const bool registered =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return registered;
}

} // namespace

TrayHostWatch::TrayHostWatch(std::function<void(bool shown)> on_change)
    : on_change_(std::move(on_change)), asking_(g_cancellable_new())
{
    // The answer holds from the start (the settings page asks for it as it loads); the watch
    // below follows it from then on.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        // Blocks the constructor for at most 2000 ms. NO_AUTO_START keeps the question from
        // launching a watcher; with none running the call fails, the reply is null and the flag is
        // false.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", watcher_name, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
        status_notifier_host_ = host_registered(reply);
        g_object_unref(bus);
    }
    // The first appeared or vanished call comes from the main loop, not from inside this call,
    // even when a watcher is already running.
    name_watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   on_watcher_appeared, on_watcher_vanished, this, nullptr);
    watch_xembed_tray();
}

TrayHostWatch::~TrayHostWatch()
{
    // Cancelling makes a pending question finish with G_IO_ERROR_CANCELLED. Its callback still
    // runs later, and that error is what tells it not to touch the destroyed object.
    g_cancellable_cancel(asking_);
    g_object_unref(asking_);
    if (name_watch_)
        g_bus_unwatch_name(name_watch_);
    if (signal_bus_) {
        g_dbus_connection_signal_unsubscribe(signal_bus_, signal_watch_);
        g_object_unref(signal_bus_);
    }
    // The base is set only where the filter is added, so -1 means there is none to remove.
    if (xfixes_event_base_ >= 0)
        gdk_window_remove_filter(nullptr, on_x_event, this);
}

void TrayHostWatch::update(bool status_notifier_host, bool xembed_tray)
{
    // Taken before the flags change. If a host is registered and an XEmbed tray then appears, the
    // answer is true before and after, and no callback runs.
    const bool was = shown();
    status_notifier_host_ = status_notifier_host;
    xembed_tray_ = xembed_tray;
    if (shown() != was && on_change_)
        on_change_(shown());
}

// A watcher is there: whether a host has registered with it, now and at each of its signals
// (a host registered or gone, its properties changed).
void TrayHostWatch::on_watcher_appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self)
{
    auto* watch = static_cast<TrayHostWatch*>(self);
    // Subscribed once, at the first appearance, and kept when the watcher vanishes: the
    // subscription is bound to the well-known name, so it also serves the next owner. Subscribing
    // again at each appearance would multiply the questions asked per signal.
    if (!watch->signal_bus_) {
        watch->signal_bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
        watch->signal_watch_ =
            g_dbus_connection_signal_subscribe(bus, watcher_name, nullptr, nullptr, watcher_path, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_signal, self, nullptr);
    }
    watch->ask_watcher(bus);
}

void TrayHostWatch::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self)
{
    auto* watch = static_cast<TrayHostWatch*>(self);
    watch->update(false, watch->xembed_tray_);
}

void TrayHostWatch::on_watcher_signal(GDBusConnection* bus, const gchar*, const gchar*, const gchar*,
                                      const gchar*, GVariant*, gpointer self)
{
    static_cast<TrayHostWatch*>(self)->ask_watcher(bus);
}

void TrayHostWatch::ask_watcher(GDBusConnection* bus)
{
    // Pending questions share `asking_`, so one cancel ends them together; -1 takes GDBus's
    // default timeout.
    g_dbus_connection_call(bus, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", watcher_name, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, asking_,
                           on_host_property, this);
}

void TrayHostWatch::on_host_property(GObject* bus, GAsyncResult* result, gpointer self)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    const bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (gone)
        return; // the watch has ended
    auto* watch = static_cast<TrayHostWatch*>(self);
    // A failure other than cancelling leaves a null reply, which counts as no host.
    watch->update(host_registered(reply), watch->xembed_tray_);
}

// On X11, the system tray's selection: XFixes reports each change of its owner.
void TrayHostWatch::watch_xembed_tray()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    // Each X screen has its own selection: screen 0 gives "_NET_SYSTEM_TRAY_S0".
    const std::string selection =
        "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
    tray_selection_ = gdk_x11_get_xatom_by_name_for_display(display, selection.c_str());
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    int event_base = 0, error_base = 0;
    if (XFixesQueryExtension(x, &event_base, &error_base)) {
        xfixes_event_base_ = event_base;
        // Besides a new owner, this asks for the owner's window being destroyed and its client
        // disconnecting, so a panel that crashes is noticed too.
        XFixesSelectSelectionInput(
            x, gdk_x11_window_get_xid(gdk_screen_get_root_window(screen)), tray_selection_,
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                XFixesSelectionClientCloseNotifyMask);
        gdk_window_add_filter(nullptr, on_x_event, this);
    }
    // Read after the events are selected, so that a change between the two steps still arrives as
    // an event. Without XFixes this first reading stands.
    xembed_tray_ = xembed_tray_owned();
}

bool TrayHostWatch::xembed_tray_owned() const
{
    GdkDisplay* display = gdk_display_get_default();
    return tray_selection_ != 0 && XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), tray_selection_) != None;
}

GdkFilterReturn TrayHostWatch::on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    auto* watch = static_cast<TrayHostWatch*>(self);
    const auto* event = static_cast<XEvent*>(xevent);
    // A filter on the null window sees the X events of the whole application, hence the test of
    // both type and selection. The owner is then asked of the server anew, whichever of the three
    // changes was reported.
    if (event->type == watch->xfixes_event_base_ + XFixesSelectionNotify &&
        reinterpret_cast<const XFixesSelectionNotifyEvent*>(event)->selection == watch->tray_selection_)
        watch->update(watch->status_notifier_host_, watch->xembed_tray_owned());
    return GDK_FILTER_CONTINUE;
}

} // namespace orvane
