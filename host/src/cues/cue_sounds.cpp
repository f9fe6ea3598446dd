/*
 * Reads the rider's choice from JSON part by part, writes it back, and turns the volume into a
 * gain.
 */
#include "cues/cue_sounds.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {

CueSounds cue_sounds_of(const nlohmann::json& stored)
{
    CueSounds sounds;
    if (!stored.is_object())
        return sounds;
    if (auto it = stored.find("enabled"); it != stored.end() && it->is_boolean())
        sounds.enabled = it->get<bool>();
    // Clamped before rounding, so that a huge number still fits an int: 1e300 gives 100, and 62.5
    // gives 63.
    if (auto it = stored.find("volume");
        it != stored.end() && it->is_number() && std::isfinite(it->get<double>()))
        sounds.volume = static_cast<int>(std::lround(std::clamp(it->get<double>(), 0.0, 100.0)));
    return sounds;
}

nlohmann::json to_json(const CueSounds& sounds)
{
    return {{"enabled", sounds.enabled}, {"volume", sounds.volume}};
}

std::optional<double> cue_gain_db(int volume)
{
    if (volume <= 0)
        return std::nullopt;
    // 100 gives 0 dB and 10 gives -60 dB.
    return 60 * std::log10(std::min(volume, 100) / 100.0);
}

} // namespace orvane
