#pragma once

namespace orvane {

// When the tick after one that fell due at `due` is due, the task having woken at `now`. Ticks
// stay on the schedule due + n·period; when the task woke so late that further ticks fell due
// meanwhile (the machine was suspended, the process stopped, the runtime busy), those are
// skipped, not fired back to back: the next tick is the first of the schedule after `now`.
template <class TimePoint, class Duration>
TimePoint next_tick_after(TimePoint due, Duration period, TimePoint now)
{
    const TimePoint next = due + period;
    if (next > now)
        return next;
    return next + ((now - next) / period + 1) * period;
}

} // namespace orvane
