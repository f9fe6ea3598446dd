#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace orvane {

// Brings a page back when its web process ends without being asked to (a crash, the memory
// limit): writes one log line, runs `before_reload` (which undoes what the page held), then
// reloads the page, which starts a new web process: at once, or after a wait that grows while
// the page keeps crashing soon after its reloads (page_reload_wait). Lasts as long as the view.
void reload_page_after_crash(WebKitWebView* view, std::string label, std::function<void()> before_reload);

} // namespace orvane
