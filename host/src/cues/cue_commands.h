#pragma once

#include "core/command_registry.h"
#include "cues/cue_service.h"

#include <chrono>
#include <functional>

namespace orvane {

// The commands of the interval cues: schedule_cues {cues: [{atMs, tone}]} (the ride engine's
// plan: wall-clock ms since the epoch and "count" or "change", at most 16), cue_sounds (the
// rider's choice, {enabled, volume}) and set_cue_sounds {enabled, volume[, preview]}, which
// stores the choice through `store` and answers it as cue_sounds does; with `preview` true it also
// plays one tone at the new volume.
struct CueCommandHooks {
    std::function<void(const CueSounds&)> store;
    // Wall-clock now; the plan's moments are the page's wall clock.
    std::function<std::chrono::system_clock::time_point()> wall_now = [] {
        return std::chrono::system_clock::now();
    };
};
void add_cue_commands(CommandRegistry& registry, CueService& cues, CueCommandHooks hooks);

} // namespace orvane
