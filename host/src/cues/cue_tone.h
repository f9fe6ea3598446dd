#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// The two tones of the interval cues: a short beep at 3, 2 and 1 s before a change, and a longer,
// higher one at the change itself.
enum class CueTone { count, change };

std::string_view cue_tone_name(CueTone tone); // "count", "change"
std::optional<CueTone> cue_tone_of(std::string_view name);

// The tone as a WAV file (48 kHz, 16-bit, mono): a sine with a sharp start and a soft end, so
// that its onset is heard (and measured) at the moment it is played.
std::vector<std::uint8_t> cue_tone_wav(CueTone tone);

} // namespace orvane
