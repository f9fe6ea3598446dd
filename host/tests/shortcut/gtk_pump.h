#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace orvane::testing {

inline void ensure_gtk()
{
    static const bool ready = gtk_init_check(nullptr, nullptr);
    (void)ready;
}

// Runs the main loop until `done` holds or `seconds` pass; whether it held.
inline bool pump_until(const std::function<bool()>& done, double seconds = 5)
{
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done() && g_get_monotonic_time() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(5000);
    return done();
}

} // namespace orvane::testing
