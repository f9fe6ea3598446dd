/*
 * Hooks a view's process-termination signal and reloads the page after the caller's cleanup. The
 * label and cleanup live in a Recovery that belongs to the signal connection.
 */
#include "platform/gtk/page_crash_recovery.h"

#include <cstdio>
#include <exception>

namespace orvane {
namespace {

struct Recovery {
    std::string label;
    std::function<void()> before_reload;
};

const char* reason_text(WebKitWebProcessTerminationReason reason)
{
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
        return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "exceeded its memory limit";
    default:
        return "was terminated";
    }
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    const auto& recovery = *static_cast<const Recovery*>(data);
    std::fprintf(stderr, "[web-view] the %s page's web process %s; reloading the page\n",
                 recovery.label.c_str(), reason_text(reason));
    // A cleanup that throws a standard exception is logged and the reload still follows; an empty
    // before_reload is skipped.
    try {
        if (recovery.before_reload)
            recovery.before_reload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[web-view] undoing what the %s page held failed: %s\n", recovery.label.c_str(),
                     e.what());
    }
    webkit_web_view_reload(view);
}

} // namespace

void reload_page_after_crash(WebKitWebView* view, std::string label, std::function<void()> before_reload)
{
    // The closure's destroy notification deletes the Recovery when the handler is disconnected or
    // the view is destroyed, so the callback can rely on it for as long as it can fire.
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(on_terminated),
        new Recovery{std::move(label), std::move(before_reload)},
        [](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags{});
}

} // namespace orvane
