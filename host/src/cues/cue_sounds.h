#pragma once

#include <nlohmann/json.hpp>

namespace orvane {

// The rider's choice for the interval cues, stored as {"enabled", "volume"} under `cueSounds` in
// "hud-prefs.json": off until the rider turns them on (the trainer application may beep too),
// the volume a percentage.
struct CueSounds {
    bool enabled = false;
    int volume = 80;
    bool operator==(const CueSounds&) const = default;
};

// Whatever is stored: a missing or unreadable part keeps its default, a volume outside 0..100
// is brought inside.
CueSounds cue_sounds_of(const nlohmann::json& stored);
nlohmann::json to_json(const CueSounds& sounds);

// The volume as a gain in dB, on the cubic scale of the desktop's volume sliders (50 % is about
// -18 dB); nothing for 0 %, which is silence.
std::optional<double> cue_gain_db(int volume);

} // namespace orvane
