#pragma once

#include "cues/cue_tone.h"

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace orvane {

using CueClock = std::chrono::steady_clock;

struct Cue {
    CueClock::time_point at;
    CueTone tone;
    bool operator==(const Cue&) const = default;
};

// The cues still to come, as the ride engine last planned them. Each new plan replaces the last;
// a cue of it that falls within `same_cue` of one already played is that cue again and does not
// sound twice. A cue that cannot be played within `late_limit` of its moment (the machine stalled)
// is dropped, never played late, so tones never pile up.
class CueSchedule {
  public:
    static constexpr std::chrono::milliseconds late_limit{75};
    static constexpr std::chrono::milliseconds same_cue{500};

    // Two cues of the plan within `same_cue` of each other are one: the earlier, a change tone if
    // either is one.
    void replace(std::vector<Cue> cues);
    void clear() { pending_.clear(); }

    // When the next cue is due, if any is.
    std::optional<CueClock::time_point> next_at() const;
    // Takes the cues due by `now` out of the plan and gives the tone to play now, if one of them is
    // still on time (the latest of those); it counts as played.
    std::optional<CueTone> take_due(CueClock::time_point now);

  private:
    bool played_near(CueClock::time_point at) const;

    std::vector<Cue> pending_; // in time order
    std::deque<CueClock::time_point> played_;
};

} // namespace orvane
