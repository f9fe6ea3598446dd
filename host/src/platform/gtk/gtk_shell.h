/*
 * Keeps the program's windows in a map by label, so that callers name a window by text and hold no
 * pointer to it. attach comes first: the application pointer and the page source stay empty until
 * then. Window requests carry a label plus their arguments, and the methods of GtkWebWindow match
 * most of them by name. GDK's monitor callbacks are static and get the shell back through their
 * gpointer, while one stored listener stands for whoever wants to hear of display changes.
 */
#pragma once

#include "config/ui_source.h"
#include "core/bridge_call.h"
#include "platform/gtk/gtk_web_window.h"
#include "platform/hud_backend.h"
#include "platform/shell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The shell on GTK 3 and WebKitGTK: windows with web views, displays from GDK, and posting
// through GLib's main loop.
class GtkShell : public Shell {
  public:
    GtkShell() = default;
    ~GtkShell() override;
    // Not copyable: the static monitor callbacks work on a raw pointer to the shell, and each
    // window has one owner.
    GtkShell(const GtkShell&) = delete;
    GtkShell& operator=(const GtkShell&) = delete;

    // Connects the shell to the running application; windows can be created from then on.
    // `overlay_backend` realises the overlay windows (the HUD).
    void attach(GtkApplication* app, const UiSource& ui, BridgeHandler bridge, HudBackend overlay_backend);

    bool create_window(const WindowOptions& options) override;
    bool has_window(std::string_view label) const override;
    void show(std::string_view label) override;
    void hide(std::string_view label) override;
    void focus(std::string_view label) override;
    // On a layer-shell overlay GtkWebWindow ignores size and position and heeds only the display;
    // on any other window the display is what it ignores.
    void set_size(std::string_view label, double width, double height) override;
    void set_position(std::string_view label, double x, double y) override;
    void set_display(std::string_view label, std::string_view display) override;
    void set_ignore_mouse(std::string_view label, bool ignore) override;
    void set_input_region(std::string_view label, std::span<const Rect> boxes) override;
    void set_keyboard_interactive(std::string_view label, bool on) override;
    void set_drawn_area(std::string_view label, std::span<const Rect> boxes) override;
    void float_above_others(std::string_view label) override;
    void run_script(std::string_view label, std::string_view script) override;
    void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override;
    void emit_text_to(std::string_view label, std::string_view event, std::string_view json_text) override;
    void emit_text_then(std::string_view label, std::string_view event, std::string_view json_text,
                        std::function<void()> taken) override;
    std::unique_ptr<IdleInhibition> inhibit_idle(std::string_view reason) override;
    std::optional<Display> primary_display() const override;
    std::vector<Display> displays() const override;
    void on_displays_changed(std::function<void()> listener) override;
    void add_action(std::string_view name, std::function<void()> activate) override;
    void post(std::function<void()> task) override;

  private:
    static void on_monitor_added(GdkDisplay*, GdkMonitor* monitor, gpointer self);
    static void on_monitor_removed(GdkDisplay*, GdkMonitor*, gpointer self);
    static void on_monitor_changed(GdkMonitor*, GParamSpec*, gpointer self);
    void follow_monitor(GdkMonitor* monitor);
    void report_displays_changed();
    GtkWebWindow* find(std::string_view label) const;

    GtkApplication* app_ = nullptr; // owned by the builder
    // GtkWebWindow keeps references to the page source and bridge handler it is given, not copies.
    // Declared before windows_, these two members are destroyed after it.
    std::optional<UiSource> ui_;
    BridgeHandler bridge_;
    HudBackend overlay_backend_ = HudBackend::x11;
    std::map<std::string, std::unique_ptr<GtkWebWindow>, std::less<>> windows_;
    std::function<void()> displays_listener_;
    // Each function has its own allocation, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<std::function<void()>>> actions_;
    bool displays_report_pending_ = false;
};

} // namespace orvane
