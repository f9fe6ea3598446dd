/*
 * Decides by trial whether WebKit's sandbox can be switched on for a context, and connects the
 * handlers that refuse extras to a single view. The trial looks up the helper programs, then
 * really runs bubblewrap with new namespaces; the first failure becomes the text of the log line.
 * The two signal handlers take no user data, so nothing has to be kept alive for them.
 */
#include "platform/gtk/page_confinement.h"

#include <cstdio>
#include <string>

namespace orvane {
namespace {

constexpr const char* bubblewrap = "/usr/bin/bwrap";
constexpr const char* dbus_proxy = "/usr/bin/xdg-dbus-proxy";

// Why the sandbox cannot start here, or empty when it can: both helpers are there and
// bubblewrap can make the namespaces WebKit asks for (for a user other than root that takes
// unprivileged user namespaces).
std::string sandbox_unavailable()
{
    for (const char* helper : {bubblewrap, dbus_proxy})
        if (!g_file_test(helper, G_FILE_TEST_IS_EXECUTABLE))
            return std::string(helper) + " is not installed";
    // A throwaway sandbox around /bin/true: exit status zero means that bubblewrap could set up
    // these namespaces and mounts.
    const char* probe[] = {bubblewrap,
                           "--ro-bind",
                           "/",
                           "/",
                           "--proc",
                           "/proc",
                           "--dev",
                           "/dev",
                           "--unshare-all",
                           "--unshare-user-try",
                           "--die-with-parent",
                           "--",
                           "/bin/true",
                           nullptr};
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Blocks until the probe has ended. Its standard error is captured in err, to be quoted as the
    // reason when the exit status is not zero.
    const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(probe), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                                  nullptr, nullptr, nullptr, &err, &status, &error);
    std::string why;
    if (!ran)
        why = std::string("bubblewrap could not run: ") + (error ? error->message : "unknown error");
    else if (!g_spawn_check_wait_status(status, nullptr))
        why = std::string("bubblewrap cannot make namespaces here: ") +
              (err && *err ? g_strstrip(err) : "no reason given");
    // Both calls accept null, so they fit every outcome above.
    g_clear_error(&error);
    g_free(err);
    return why;
}

gboolean no_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    // TRUE keeps WebKit from showing the menu.
    return TRUE;
}

gboolean deny_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    // TRUE marks the request as handled, so WebKit's default handler does not run.
    return TRUE;
}

} // namespace

void confine_web_processes(WebKitWebContext* context)
{
    if (const std::string why = sandbox_unavailable(); !why.empty()) {
        std::fprintf(stderr, "[web-view] the pages run without WebKit's sandbox: %s\n", why.c_str());
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}

void refuse_page_extras(WebKitWebView* view, bool developer_tools)
{
    if (!developer_tools)
        g_signal_connect(view, "context-menu", G_CALLBACK(no_context_menu), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(deny_permission), nullptr);
}

} // namespace orvane
