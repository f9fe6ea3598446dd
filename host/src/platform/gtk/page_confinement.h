#pragma once

#include <webkit2/webkit2.h>

namespace orvane {

// Runs every web process of `context` in WebKit's sandbox: bubblewrap gives each its own mount,
// PID, network, IPC and UTS namespaces with a read-only view of the system and none of the
// user's files, a seccomp filter, and D-Bus only through xdg-dbus-proxy. Where the sandbox
// cannot start (bubblewrap or xdg-dbus-proxy missing, no user namespaces), the pages run
// without it and one line says why: a HUD that never loads would help nobody. Call it before
// the first web view is created.
void confine_web_processes(WebKitWebContext* context);

// A page gets no context menu (unless `developer_tools` asks for the inspector's) and every
// permission request it makes (camera, location, notifications, …) is denied.
void refuse_page_extras(WebKitWebView* view, bool developer_tools);

} // namespace orvane
