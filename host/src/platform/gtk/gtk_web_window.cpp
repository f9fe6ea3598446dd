/*
 * Builds a GTK window around a web view and carries messages between the host and the page. The
 * constructor wires scripts, signals and window hints before the page loads, since several of them
 * count only if set before the window is realized. Calls from the page come in through on_call, go
 * to the bridge handler and are settled by a PendingReply, possibly later. Events go out through
 * deliver, which either runs the script or hands it to that event's latest-only sender. Both
 * directions first check that the page shown is the application's own. The destructor cancels
 * running scripts and disconnects signals before the members go.
 */
#include "platform/gtk/gtk_web_window.h"

#include "bridge_contract.h"
#include "config/host_resources.h"
#include "platform/external_link.h"
#include "platform/gtk/page_confinement.h"
#include "platform/gtk/page_crash_recovery.h"
#include "platform/gtk/x11_bounding_shape.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace orvane {
namespace {

// inject_scripts looks for this text in the bridge script and puts the window's label in its
// place.
constexpr std::string_view label_placeholder = "__ORVANE_WINDOW_LABEL__";

// The design's dark surface (the settings page's --color-plum-deep, #16213a): what an overlay
// shows behind its groups where it cannot be transparent.
constexpr GdkRGBA dark_surface{0x16 / 255.0, 0x21 / 255.0, 0x3a / 255.0, 1};

// ORVANE_DEBUG_PAGES=1 writes each page's console and the name of each bridge call to the
// terminal (never arguments or results, which may hold tokens).
bool debugging_pages()
{
    // Read once, on the first call; a later change of the variable has no effect. Unset, empty and
    // "0" mean off, and any other value means on, even "false".
    static const bool on = [] {
        const char* value = g_getenv("ORVANE_DEBUG_PAGES");
        return value && *value && std::string_view(value) != "0";
    }();
    return on;
}

// A window manager puts each window it manages into a frame of its own, and that frame takes the
// clicks an empty input shape lets through. An X11 overlay the manager leaves alone lets them
// through on every desktop, stays where it is put and above full-screen windows.
void keep_from_window_manager(GtkWidget* window)
{
    // There is no native window before the widget is realized, so this does nothing if called
    // earlier. It must also run before the window is first shown, because a window manager looks
    // at the flag when the window is mapped.
    GdkWindow* native = gtk_widget_get_window(window);
    if (native && GDK_IS_X11_WINDOW(native))
        gdk_window_set_override_redirect(native, TRUE);
}

std::string json_text(const nlohmann::json& value)
{
    // Compact output on one line with non-ASCII text kept as it is. The replace handler puts
    // U+FFFD where a string holds invalid UTF-8; the default handler would throw instead.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void add_user_script(WebKitUserContentManager* content, const std::string& source)
{
    // Runs in the top frame only, so embedded frames get no bridge, and at document start, before
    // the page's own scripts can look for it. The two null lists set no limit by address.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference to the script, so ours is given up here.
    webkit_user_script_unref(script);
}

// One pending answer to a page's call. Answers at most once; a call dropped unanswered is
// rejected so that the page's promise settles.
class PendingReply {
  public:
    // Takes references to both the reply and the context, because the answer may come long after
    // the signal handler that received them has returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context))
    {
    }
    ~PendingReply()
    {
        if (!answered_)
            webkit_script_message_reply_return_error_message(reply_, "the host dropped the call");
        webkit_script_message_reply_unref(reply_);
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    void answer(const BridgeAnswer& answer)
    {
        if (answered_)
            return;
        // Set before either kind of answer is sent, so a second answer is ignored and the
        // destructor does not reject a call that was settled.
        answered_ = true;
        if (const auto* error = std::get_if<BridgeError>(&answer)) {
            webkit_script_message_reply_return_error_message(reply_, error->message.c_str());
            return;
        }
        // The result travels as JSON text inside a JavaScript string, not as an object: {"a":1}
        // reaches the page as a string of seven characters that it has to parse.
        auto text = json_text(std::get<nlohmann::json>(answer));
        auto value = adopt(jsc_value_new_string(context_.get(), text.c_str()));
        webkit_script_message_reply_return_value(reply_, value.get());
    }

  private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
    bool answered_ = false;
};

} // namespace

GtkWebWindow::GtkWebWindow(GtkApplication* app, const WindowOptions& options, const UiSource& ui,
                           const BridgeHandler& bridge, HudBackend overlay_backend,
                           WebKitWebView* related_view)
    : options_(options), ui_(ui), bridge_(bridge), content_(adopt(webkit_user_content_manager_new())),
      scripts_ending_(adopt(g_cancellable_new()))
{
    // One sender for each event of which only the newest message matters; deliver finds it by the
    // event's name. The lambda holds `this`, which stays valid because the window can be neither
    // copied nor moved and owns the senders.
    for (const auto& event : options_.latest_only_events)
        latest_only_.emplace(event,
                             LatestOnlySender([this](const std::string& script, std::function<void()> done) {
                                 run_script_then(script, std::move(done));
                             }));
    inject_scripts();
    // The signals are connected before the handlers are registered, so that no message can arrive
    // without a listener. The detail after "::" has to match the registered name.
    g_signal_connect(content_.get(), "script-message-with-reply-received::orvane", G_CALLBACK(on_call), this);
    g_signal_connect(content_.get(), "script-message-received::orvaneShellOpen", G_CALLBACK(on_open_request),
                     this);
    // The variant with a reply gives the page a promise for each call; the link-opening channel
    // below is one-way.
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), "orvane", nullptr);
    webkit_user_content_manager_register_script_message_handler(content_.get(), "orvaneShellOpen");

    window_.reset(gtk_application_window_new(app));
    GtkWindow* window = GTK_WINDOW(window_.get());
    gtk_window_set_title(window, options_.title.c_str());
    gtk_window_set_decorated(window, options_.decorated);
    // The layer surface has to be set up before the window is realized further down. Where the
    // compositor does not offer layer shell, the overlay falls through to the ordinary window
    // hints.
    if (options_.overlay && overlay_backend == HudBackend::layer_shell && LayerOverlay::supported()) {
        layer_.emplace(window);
    } else if (options_.overlay) {
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
        gtk_window_stick(window);
    }
    gtk_window_set_keep_above(window, options_.always_on_top);

    // A related view takes its web context and process from the view it names; the page keeps
    // its own scripts and bridge (its own user content manager).
    view_ = related_view ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related_view,
                                                        "user-content-manager", content_.get(), nullptr))
                         : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                        webkit_web_context_get_default(),
                                                        "user-content-manager", content_.get(), nullptr));
    if (debugging_pages()) {
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
        webkit_settings_set_enable_developer_extras(settings, TRUE);
    }
    if (options_.transparent) {
        // The visual must be chosen before the window is realized. Without an RGBA visual the
        // window keeps its default one.
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_.get())))
            gtk_widget_set_visual(window_.get(), rgba);
        // Keeps GTK from painting the theme's background. The web view paints a background of its
        // own, so that is cleared as well.
        gtk_widget_set_app_paintable(window_.get(), TRUE);
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view_, &clear);
    }
    if (options_.resizable) {
        // A default size is only a starting point that the user can change. A window that cannot
        // be resized takes its size from its content, so in the other branch the view itself asks
        // for the size.
        gtk_window_set_default_size(window, options_.width, options_.height);
    } else {
        gtk_window_set_resizable(window, FALSE);
        gtk_widget_set_size_request(GTK_WIDGET(view_), options_.width, options_.height);
    }
    if (options_.centered)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    refuse_page_extras(view_, debugging_pages());
    refuse_page_extras(view_, debugging_pages());
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    reload_page_after_crash(view_, options_.label, options_.on_page_crash);
    g_signal_connect(window_.get(), "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_.get(), "focus-in-event", G_CALLBACK(on_focus_change), this);
    g_signal_connect(window_.get(), "focus-out-event", G_CALLBACK(on_focus_change), this);
    if (options_.overlay)
        g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    // Realizing creates the native window without showing it, which leaves room to set
    // override-redirect and the first surface before anything is mapped.
    gtk_widget_realize(window_.get());
    if (options_.overlay && !layer_)
        keep_from_window_manager(window_.get());
    if (options_.overlay && options_.transparent && !layer_ &&
        GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_.get()))) {
        // Only for a transparent overlay on X11 that is not a layer surface. The flag also tells
        // set_drawn_area to reapply the surface and the destructor to disconnect from the screen.
        follows_compositing_ = true;
        g_signal_connect(gtk_widget_get_screen(window_.get()), "composited-changed",
                         G_CALLBACK(on_composited_changed), this);
        apply_surface();
    }
    // Loaded last, when scripts, policy and signals are all in place. A window that starts hidden
    // loads its page too.
    webkit_web_view_load_uri(view_, ui_.page_url(options_.page).c_str());
    if (options_.visible)
        gtk_window_present(window);
}

GtkWebWindow::~GtkWebWindow()
{
    // The screen outlives this window, so its handler has to be removed by hand, while window_
    // still exists to lead to the screen.
    if (follows_compositing_)
        g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window_.get()), this);
    // Evaluations still running end as cancelled; on_script_done then frees their callbacks
    // without calling them.
    g_cancellable_cancel(scripts_ending_.get());
    // Destroying window_ can emit signals, such as a loss of focus, and by then the members
    // declared after it are already gone. The handlers must be off before that.
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_.get(), this);
}

void GtkWebWindow::inject_scripts()
{
    std::string bridge(bridge_script());
    // Only the last occurrence is replaced. The label goes in as a JSON string with its quotes, so
    // main becomes "main" and special characters are escaped.
    auto at = bridge.rfind(label_placeholder);
    if (at != std::string::npos)
        bridge.replace(at, label_placeholder.size(), json_text(options_.label));
    add_user_script(content_.get(), bridge);
    add_user_script(content_.get(), std::string(shell_open_script()));
}

bool GtkWebWindow::page_is_own() const
{
    // The address is read anew for each check, so the result follows the page now in the view.
    // With no address yet the page does not count as own.
    const char* uri = webkit_web_view_get_uri(view_);
    return uri && ui_.is_own(uri);
}

void GtkWebWindow::show()
{
    // The monitor is looked up again at every show, since the displays may have changed while the
    // window was hidden.
    if (layer_)
        layer_->follow_output();
    gtk_widget_show(window_.get());
}

void GtkWebWindow::hide()
{
    gtk_widget_hide(window_.get());
}

void GtkWebWindow::focus()
{
    gtk_window_present(GTK_WINDOW(window_.get()));
}

void GtkWebWindow::set_size(double width, double height)
{
    if (layer_)
        return; // the compositor sizes a layer surface to its output
    // Rounds to the nearest whole size and never below 1, as GTK refuses a size of zero: 300.5
    // becomes 301, and 0.2 becomes 1 rather than 0.
    const int w = std::max(1, static_cast<int>(std::lround(width)));
    const int h = std::max(1, static_cast<int>(std::lround(height)));
    gtk_window_resize(GTK_WINDOW(window_.get()), w, h);
}

void GtkWebWindow::set_position(double x, double y)
{
    if (layer_)
        return; // anchored to its output's edges
    gtk_window_move(GTK_WINDOW(window_.get()), static_cast<int>(std::lround(x)),
                    static_cast<int>(std::lround(y)));
}

void GtkWebWindow::set_display(std::string_view display)
{
    if (layer_)
        layer_->follow_output(display);
}

void GtkWebWindow::set_ignore_mouse(bool ignore)
{
    if (!ignore) {
        // A null region removes the shape, so the whole window takes input again and any region
        // set earlier is lost. An empty region does the opposite and lets every click through.
        gtk_widget_input_shape_combine_region(window_.get(), nullptr);
        return;
    }
    set_input_region({});
}

// The input shape: on X11 the window's SHAPE input region, on Wayland its surface's input region.
void GtkWebWindow::set_input_region(std::span<const Rect> boxes)
{
    cairo_region_t* region = cairo_region_create();
    for (const auto& box : boxes) {
        // Whole points that cover the box.
        const int x = static_cast<int>(std::floor(box.x));
        const int y = static_cast<int>(std::floor(box.y));
        // Rounds the far edges up and subtracts the rounded near edge. A box at x 10.6 with width
        // 20.2 ends at 30.8, so it covers 10 to 31 and gets width 21; rounding the width alone
        // would do for some boxes but not for all.
        const cairo_rectangle_int_t r{x, y, static_cast<int>(std::ceil(box.x + box.width)) - x,
                                      static_cast<int>(std::ceil(box.y + box.height)) - y};
        if (r.width > 0 && r.height > 0)
            cairo_region_union_rectangle(region, &r);
    }
    gtk_widget_input_shape_combine_region(window_.get(), region);
    cairo_region_destroy(region);
}

void GtkWebWindow::set_keyboard_interactive(bool on)
{
    // Remembered for on_button_press: on X11, turning this on takes no keyboard until the window
    // is pressed, whereas turning it off gives the keyboard back at once.
    keyboard_interactive_ = on;
    if (layer_) {
        layer_->take_keyboard_on_demand(on);
        return;
    }
    if (!on)
        x11_focus_.give_back(gtk_widget_get_window(window_.get()));
}

void GtkWebWindow::set_drawn_area(std::span<const Rect> boxes)
{
    // Kept even while the surface is transparent, so that the shape is at hand if the compositing
    // manager stops.
    drawn_.assign(boxes.begin(), boxes.end());
    if (follows_compositing_)
        apply_surface();
}

void GtkWebWindow::on_composited_changed(GdkScreen*, gpointer self)
{
    static_cast<GtkWebWindow*>(self)->apply_surface();
}

void GtkWebWindow::apply_surface()
{
    GtkWidget* window = window_.get();
    const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window));
    // Said when the HUD cannot be transparent, and when it can again; a desktop that composites
    // from the start hears nothing.
    if (!composited && composited_ != false)
        std::fprintf(stderr, "[hud] no compositing manager: the HUD shows its groups on an opaque surface\n");
    else if (composited && composited_ == false)
        std::fprintf(stderr, "[hud] a compositing manager runs: the HUD is transparent\n");
    // Stored after the messages, which compare against the previous state. Unset counts as neither
    // state: a first call without compositing prints a line, a first call with it stays silent,
    // and repeated calls in the same state print nothing.
    composited_ = composited;
    if (composited) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view_, &clear);
        set_x11_bounding_shape(window, nullptr);
        return;
    }
    webkit_web_view_set_background_color(view_, &dark_surface);
    const std::span<const Rect> drawn(drawn_);
    set_x11_bounding_shape(window, &drawn);
}

void GtkWebWindow::float_above_others()
{
    if (layer_)
        return; // the overlay layer is above every window already, on every workspace
    GtkWindow* window = GTK_WINDOW(window_.get());
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    // The hints above last, but raising acts on the stacking order of the moment, so it is done
    // only for a window that is shown.
    if (GdkWindow* native = gtk_widget_get_window(window_.get());
        native && gtk_widget_get_visible(window_.get()))
        gdk_window_raise(native);
}

void GtkWebWindow::run_script(std::string_view script)
{
    if (!page_is_own())
        return;
    std::string text(script);
    // No callback, so the script's result and any error are dropped. The length is passed along,
    // so the text need not be measured again.
    webkit_web_view_evaluate_javascript(view_, text.c_str(), static_cast<gssize>(text.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void GtkWebWindow::emit(std::string_view event, const nlohmann::json& payload)
{
    // JSON is valid as a JavaScript expression, so the payload is written straight in as an
    // argument: payload true gives dispatch("name", true). The guard in front makes the script do
    // nothing if the page has no bridge object.
    deliver(event, "window.__ORVANE__ && window.__ORVANE__.dispatch(" + json_text(std::string(event)) + ", " +
                       json_text(payload) + ")");
}

void GtkWebWindow::emit_text(std::string_view event, std::string_view json_text_in,
                             std::function<void()> taken)
{
    // Written into the script as a string literal: escaped, invalid UTF-8 replaced, never run.
    deliver(event,
            "window.__ORVANE__ && window.__ORVANE__.dispatchText(" + json_text(std::string(event)) + ", " +
                json_text(std::string(json_text_in)) + ")",
            std::move(taken));
}

void GtkWebWindow::deliver(std::string_view event, std::string script, std::function<void()> taken)
{
    if (auto sender = latest_only_.find(event); sender != latest_only_.end()) {
        // A newer message of the kind replaces this one, so it holds nothing back.
        sender->second.offer(std::move(script));
        // Called at once, before the page has run anything, unlike on the path below.
        if (taken)
            taken();
        return;
    }
    if (taken)
        return run_script_then(script, std::move(taken));
    run_script(script);
}

void GtkWebWindow::run_script_then(const std::string& script, std::function<void()> done)
{
    // `done` runs before this method returns when the page is not ours, so a caller waiting for it
    // is not left hanging.
    if (!page_is_own())
        return done();
    // The callback moves to the heap because the evaluation ends after this call returns;
    // on_script_done takes ownership of it.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, scripts_ending_.get(), on_script_done,
                                        new std::function<void()>(std::move(done)));
}

// WebKit answers every evaluation, also when the page went away or the script failed; only
// the window's own end (cancelled) leaves `done` uncalled.
void GtkWebWindow::on_script_done(GObject* view, GAsyncResult* result, gpointer done)
{
    // Owns the callback from here on, so it is freed whether or not it is called.
    std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(done));
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    // Has to be read before the error is freed. After a cancel the window may no longer exist, and
    // the callback could lead back into it.
    const bool window_gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    if (!window_gone)
        (*then)();
}

void GtkWebWindow::handle_call(JSCValue* message, WebKitScriptMessageReply* reply)
{
    // Shared because the handler takes a copyable function while a PendingReply cannot be copied.
    // When the last copy goes without an answer, its destructor rejects the call.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    auto answer = [pending](BridgeAnswer result) { pending->answer(result); };
    if (!jsc_value_is_string(message))
        return answer(BridgeError{"malformed call"});
    char* text = jsc_value_to_string(message);
    const auto [header, payload] = split_call_text(text);
    // With exceptions turned off, a failed parse gives a discarded value, which is not an object
    // and so ends in the malformed answer below.
    auto call = nlohmann::json::parse(header, nullptr, false);
    std::string payload_text(payload);
    // Header and payload have both been used by now, the payload as a copy of its own, so the text
    // can go.
    g_free(text);
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string())
        return answer(BridgeError{"malformed call"});
    auto args = call.value("args", nlohmann::json::object());
    if (debugging_pages())
        std::fprintf(stderr, "[bridge] %s: %s\n", options_.label.c_str(),
                     call["cmd"].get<std::string>().c_str());
    // The label comes from the window's own options, not from the message, so a page cannot speak
    // for another window. The handler may keep `answer` and call it after this method has
    // returned.
    bridge_(
        BridgeCall{options_.label, call["cmd"].get<std::string>(), std::move(args), std::move(payload_text)},
        answer);
}

void GtkWebWindow::handle_open_request(JSCValue* message)
{
    if (!page_is_own() || !jsc_value_is_string(message))
        return;
    char* text = jsc_value_to_string(message);
    std::string address = text;
    g_free(text);
    // An address that does not pass is dropped silently; this channel has no reply to carry an
    // error.
    if (!opens_in_default_handler(address))
        return;
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
        std::fprintf(stderr, "[shell-open] no default handler could open the link: %s\n",
                     error ? error->message : "unknown error");
        g_clear_error(&error);
    }
}

gboolean GtkWebWindow::on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self)
{
    auto* window = static_cast<GtkWebWindow*>(self);
    // Pages of any other origin get no answer at all.
    if (!window->page_is_own())
        return TRUE;
    // An exception must not pass through the C code that emitted the signal. While it unwinds, the
    // pending reply is dropped, which rejects the page's call.
    try {
        window->handle_call(message, reply);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[bridge] call failed: %s\n", e.what());
    }
    return TRUE;
}

void GtkWebWindow::on_open_request(WebKitUserContentManager*, JSCValue* message, gpointer self)
{
    try {
        static_cast<GtkWebWindow*>(self)->handle_open_request(message);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[shell-open] failed: %s\n", e.what());
    }
}

gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self)
{
    auto* window = static_cast<GtkWebWindow*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // No page gets a second window, whatever the address.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Which frame navigates is not checked, so embedded frames are held to the same origin. A
        // request without an address is refused too.
        if (!uri || !window->ui_.is_own(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    // Leaves the decision to WebKit's default handling, for own addresses and for responses.
    return FALSE;
}

gboolean GtkWebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The host's windows are never destroyed: a close request is refused, and the window's own
    // close handler (if any) decides what happens instead.
    auto* window = static_cast<GtkWebWindow*>(self);
    if (window->options_.on_close_request)
        window->options_.on_close_request();
    // Stops GTK's default handling, which would destroy the window.
    return TRUE;
}

// A press on a window that may have the keyboard gives it the keyboard, and its page the focus.
gboolean GtkWebWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* window = static_cast<GtkWebWindow*>(self);
    if (!window->keyboard_interactive_)
        return FALSE;
    // A layer surface gets the keyboard from the compositor through its on-demand mode. On X11 the
    // window manager leaves the overlay alone, so the focus has to be taken here.
    if (!window->layer_)
        window->x11_focus_.take(gtk_widget_get_window(window->window_.get()), event->time);
    gtk_widget_grab_focus(GTK_WIDGET(window->view_));
    return FALSE; // the page has the press too
}

gboolean GtkWebWindow::on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer self)
{
    // Sends true on gaining and false on losing the focus, by the same route as other events, so
    // it is dropped if the page is not ours.
    static_cast<GtkWebWindow*>(self)->emit(events::window_focus, event->in != 0);
    return FALSE;
}

} // namespace orvane
