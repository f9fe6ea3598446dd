#pragma once

#include <webkit2/webkit2.h>

namespace orvane {

// Serves the embedded UI under the application's own URI scheme (orvane-app://app/...), which
// is registered as secure and CORS-enabled so that module scripts load. Call once per web
// context, before the first web view is created.
void register_ui_scheme(WebKitWebContext* context);

} // namespace orvane
