#pragma once
// Running the real web view from a test: the main loop until a condition holds, and scripts in
// the page with their result as text.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace orvane {

// Runs the main loop until `done` holds or the time is up; returns whether it holds.
inline bool run_until(const std::function<bool()>& done, double seconds)
{
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    guint tick = g_timeout_add(
        20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (!done() && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
}

inline void run_for(double seconds)
{
    run_until([] { return false; }, seconds);
}

// Runs an async function body in the view's main frame and returns its result as text.
inline std::string call_js(WebKitWebView* view, const std::string& body)
{
    struct Result {
        bool done = false;
        std::string text;
    } result;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* async, gpointer data) {
            auto* r = static_cast<Result*>(data);
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), async, &error);
            if (value) {
                char* text = jsc_value_to_string(value);
                r->text = text;
                g_free(text);
                g_object_unref(value);
            } else {
                r->text = std::string("script failed: ") + error->message;
                g_error_free(error);
            }
            r->done = true;
        },
        &result);
    run_until([&] { return result.done; }, 20);
    return result.text;
}

// The web view of the toplevel window with this title, or null.
inline WebKitWebView* view_titled(const std::string& title)
{
    WebKitWebView* view = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), title.c_str()) == 0)
            view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(w->data)));
    g_list_free(windows);
    return view;
}

} // namespace orvane
