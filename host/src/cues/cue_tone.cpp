/*
 * Maps tones to names and back, and builds a tone as a complete WAV file in memory. The shape of a
 * tone sets its pitch, length and fade; a 44-byte header goes out first, then the samples,
 * computed one by one. No state is kept, so the same tone gives the same bytes.
 */
#include "cues/cue_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {
namespace {

constexpr int sample_rate = 48000;

struct ToneShape {
    double hertz;
    double seconds;
    double fade_out_seconds;
};

ToneShape shape_of(CueTone tone)
{
    return tone == CueTone::count ? ToneShape{1000, 0.09, 0.03} : ToneShape{1500, 0.35, 0.2};
}

// Lowest byte first, whatever the byte order of the machine: 48000 (0xBB80) in 4 bytes is 80 BB 00
// 00.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_text(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::string_view cue_tone_name(CueTone tone)
{
    return tone == CueTone::count ? "count" : "change";
}

std::optional<CueTone> cue_tone_of(std::string_view name)
{
    for (CueTone tone : {CueTone::count, CueTone::change})
        if (name == cue_tone_name(tone))
            return tone;
    return std::nullopt;
}

std::vector<std::uint8_t> cue_tone_wav(CueTone tone)
{
    const ToneShape s = shape_of(tone);
    // 0.09 s gives 4320 frames, so 8640 bytes of samples.
    const auto frames = static_cast<std::uint32_t>(s.seconds * sample_rate);
    const std::uint32_t data_bytes = frames * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    put_text(out, "RIFF");
    // The size counts what follows this field: the 44 header bytes less the first 8, plus the
    // samples.
    put_le(out, 36 + data_bytes, 4);
    put_text(out, "WAVEfmt ");
    put_le(out, 16, 4);              // format chunk size
    put_le(out, 1, 2);               // PCM
    put_le(out, 1, 2);               // mono
    put_le(out, sample_rate, 4);     // frames a second
    put_le(out, sample_rate * 2, 4); // bytes a second
    put_le(out, 2, 2);               // bytes a frame
    put_le(out, 16, 2);              // bits a sample
    put_text(out, "data");
    put_le(out, data_bytes, 4);
    constexpr double attack = 0.002;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const double rise = std::min(1.0, t / attack);
        // Stays at 1 until the fade begins, at 0.06 s for the count tone, then falls in a line
        // towards 0, so the end does not click.
        const double fall = std::clamp((s.seconds - t) / s.fade_out_seconds, 0.0, 1.0);
        // The factor 0.5 keeps the peak at half of full scale, well inside 16 bits.
        const double v = 0.5 * rise * fall * std::sin(2 * std::numbers::pi * s.hertz * t);
        put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))), 2);
    }
    return out;
}

} // namespace orvane
