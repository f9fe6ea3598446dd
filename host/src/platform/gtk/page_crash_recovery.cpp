/*
 * Listens for the end of a view's web process and schedules the reload. One Recovery per
 * registration, owned by the signal connection, carries the time of the last reload and the last
 * wait from one crash to the next; on_terminated feeds both to page_reload_wait and then reloads
 * directly or through a GLib timeout. Everything runs on the main loop, so the state needs no
 * lock.
 */
#include "platform/gtk/page_crash_recovery.h"

#include "platform/page_reload_backoff.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace orvane {
namespace {

using std::chrono::milliseconds;

struct Recovery {
    WebKitWebView* view;
    std::string label;
    std::function<void()> before_reload;
    std::optional<gint64> last_reload_us; // monotonic time of the last reload
    milliseconds last_wait{0};
    guint pending_reload = 0;

    ~Recovery()
    {
        // The timeout holds a raw pointer to this object, so it must not outlive it.
        if (pending_reload)
            g_source_remove(pending_reload);
    }

    void reload()
    {
        // Cleared first, since the timeout that led here removes itself by returning
        // G_SOURCE_REMOVE; a stale id would be removed a second time later.
        pending_reload = 0;
        last_reload_us = g_get_monotonic_time();
        webkit_web_view_reload(view);
    }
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

gboolean on_reload_due(gpointer data)
{
    static_cast<Recovery*>(data)->reload();
    return G_SOURCE_REMOVE;
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto& recovery = *static_cast<Recovery*>(data);
    std::optional<milliseconds> since_reload;
    // Stays empty before the first reload, which page_reload_wait answers with no wait. The
    // monotonic clock counts microseconds, hence the division.
    if (recovery.last_reload_us)
        since_reload = milliseconds((g_get_monotonic_time() - *recovery.last_reload_us) / 1000);
    // Kept for the next crash: after an immediate reload, a crash 5 s later gives 1 s here, and
    // another soon after that reload gives 2 s.
    recovery.last_wait = page_reload_wait(since_reload, recovery.last_wait);
    const auto wait_s = std::chrono::duration_cast<std::chrono::seconds>(recovery.last_wait).count();
    if (wait_s == 0)
        std::fprintf(stderr, "[web-view] the %s page's web process %s; reloading the page\n",
                     recovery.label.c_str(), reason_text(reason));
    else
        std::fprintf(stderr, "[web-view] the %s page's web process %s again; reloading the page in %lld s\n",
                     recovery.label.c_str(), reason_text(reason), static_cast<long long>(wait_s));
    // A failing callback is logged and must not prevent the reload below.
    try {
        if (recovery.before_reload)
            recovery.before_reload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[web-view] undoing what the %s page held failed: %s\n", recovery.label.c_str(),
                     e.what());
    }
    // A reload still waiting from an earlier end is replaced, so at most one is pending.
    if (recovery.pending_reload)
        g_source_remove(recovery.pending_reload);
    recovery.pending_reload = 0;
    if (recovery.last_wait.count() == 0)
        recovery.reload();
    else
        recovery.pending_reload =
            g_timeout_add(static_cast<guint>(recovery.last_wait.count()), on_reload_due, &recovery);
}

} // namespace

void reload_page_after_crash(WebKitWebView* view, std::string label, std::function<void()> before_reload)
{
    // The closure's destroy notifier deletes the Recovery when the handler is disconnected, at the
    // latest with the view.
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(on_terminated),
        new Recovery{view, std::move(label), std::move(before_reload)},
        [](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags{});
}

} // namespace orvane
