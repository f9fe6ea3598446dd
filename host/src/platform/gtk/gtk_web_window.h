#pragma once

#include "config/ui_source.h"
#include "core/bridge_call.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/layer_overlay.h"
#include "platform/gtk/x11_keyboard_focus.h"
#include "platform/hud_backend.h"
#include "platform/latest_only_sender.h"
#include "platform/rect.h"
#include "platform/window_options.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// One top-level GTK window holding a web view that shows an application page, with the
// bridge injected. Only the application's own origin may call the bridge, receive events or
// have scripts run; the main frame never leaves that origin. An overlay window becomes a
// layer-shell surface when `overlay_backend` says so and the compositor offers it.
class GtkWebWindow {
  public:
    // With `related_view`, the page runs in that view's web process.
    GtkWebWindow(GtkApplication* app, const WindowOptions& options, const UiSource& ui,
                 const BridgeHandler& bridge, HudBackend overlay_backend = HudBackend::x11,
                 WebKitWebView* related_view = nullptr);
    ~GtkWebWindow();
    GtkWebWindow(const GtkWebWindow&) = delete;
    GtkWebWindow& operator=(const GtkWebWindow&) = delete;

    void show();
    void hide();
    void focus();
    void set_size(double width, double height);
    void set_position(double x, double y);
    void set_display(std::string_view display);
    void set_ignore_mouse(bool ignore);
    void set_input_region(std::span<const Rect> boxes);
    void set_keyboard_interactive(bool on);
    void set_drawn_area(std::span<const Rect> boxes);
    void float_above_others();
    void run_script(std::string_view script);
    void emit(std::string_view event, const nlohmann::json& payload);
    // Delivers JSON text unread: the script carries it as a string, the page parses it.
    // `taken`, when given, is called once the page has run the delivery (or it went nowhere).
    void emit_text(std::string_view event, std::string_view json_text, std::function<void()> taken = {});
    WebKitWebView* view() const { return view_; }

  private:
    struct WidgetDestroy {
        void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
    };

    bool page_is_own() const;
    void inject_scripts();
    void handle_call(JSCValue* message, WebKitScriptMessageReply* reply);
    void handle_open_request(JSCValue* message);
    void run_script_then(const std::string& script, std::function<void()> done);
    // Runs an event's delivery script, through the latest-only sender where the event has one.
    void deliver(std::string_view event, std::string script, std::function<void()> taken = {});

    static gboolean on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self);
    static void on_open_request(WebKitUserContentManager*, JSCValue* message, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static void on_script_done(GObject* view, GAsyncResult* result, gpointer done);
    static void on_composited_changed(GdkScreen*, gpointer self);
    // An X11 overlay is transparent while a compositing manager runs; without one (where it would
    // be drawn black) it is opaque on the design's dark surface and shaped to its drawn area.
    void apply_surface();

    WindowOptions options_;
    const UiSource& ui_;
    const BridgeHandler& bridge_;
    GObjectPtr<WebKitUserContentManager> content_;
    std::unique_ptr<GtkWidget, WidgetDestroy> window_;
    WebKitWebView* view_ = nullptr; // owned by window_
    std::optional<LayerOverlay> layer_;
    GObjectPtr<GCancellable> scripts_ending_; // cancelled with the window: no callback outlives it
    std::map<std::string, LatestOnlySender, std::less<>> latest_only_;
    bool keyboard_interactive_ = false;
    X11KeyboardFocus x11_focus_;
    bool follows_compositing_ = false;
    std::optional<bool> composited_; // as last applied
    std::vector<Rect> drawn_;
};

} // namespace orvane
