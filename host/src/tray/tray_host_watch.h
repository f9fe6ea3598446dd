#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>

namespace orvane {

// Whether the desktop shows tray icons at all: a StatusNotifier host registered with the
// session's org.kde.StatusNotifierWatcher, or an XEmbed system tray (the owner of the X screen's
// _NET_SYSTEM_TRAY_S<n> selection). Both are followed as they come and go (a tray extension
// turned on, a panel restarted); `on_change` runs on the main loop whenever the answer changes.
// Create it on the main thread, once GTK has opened its display.
class TrayHostWatch {
  public:
    explicit TrayHostWatch(std::function<void(bool shown)> on_change);
    ~TrayHostWatch();
    TrayHostWatch(const TrayHostWatch&) = delete;
    TrayHostWatch& operator=(const TrayHostWatch&) = delete;

    bool shown() const { return status_notifier_host_ || xembed_tray_; }

  private:
    static void on_watcher_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                                    gpointer self);
    static void on_watcher_vanished(GDBusConnection* bus, const gchar* name, gpointer self);
    static void on_watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant*, gpointer self);
    static void on_host_property(GObject* bus, GAsyncResult* result, gpointer self);
    static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void ask_watcher(GDBusConnection* bus);
    void watch_xembed_tray();
    bool xembed_tray_owned() const;
    void update(bool status_notifier_host, bool xembed_tray);

    std::function<void(bool)> on_change_;
    guint name_watch_ = 0;
    guint signal_watch_ = 0;
    GDBusConnection* signal_bus_ = nullptr; // the bus `signal_watch_` is on, referenced
    GCancellable* asking_ = nullptr;        // cancelled with the watch: no answer outlives it
    bool status_notifier_host_ = false;
    bool xembed_tray_ = false;
    // X11 only: the selection's atom and the XFixes event that reports its owner changing.
    unsigned long tray_selection_ = 0;
    int xfixes_event_base_ = -1;
};

} // namespace orvane
