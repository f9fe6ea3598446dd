#pragma once

#include <functional>

namespace orvane {

// Runs `task` once on the thread that runs GLib's default main context (the main loop), at
// the next idle moment. Safe to call from any thread; tasks run in the order they were posted.
void post_to_main_loop(std::function<void()> task);

} // namespace orvane
