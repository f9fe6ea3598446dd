/*
 * Checks the two cue tones byte by byte as WAV data, header first and then samples, and the lookup
 * of a tone by its name.
 */
#include "cues/cue_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace orvane {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, as shifting an int by 24 could reach
    // its sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Samples follow the 44-byte header, two bytes each with the low one first: sample 3 is bytes 50
// and 51.
std::int16_t sample(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8);
}

TEST(CueTone, TwoDistinctMonoWavesThatStartLoudAtOnce)
{
    auto count = cue_tone_wav(CueTone::count);
    auto change = cue_tone_wav(CueTone::change);
    for (const auto* wav : {&count, &change}) {
        ASSERT_GT(wav->size(), 44u);
        EXPECT_EQ(std::memcmp(wav->data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(wav->data() + 8, "WAVEfmt ", 8), 0);
        // The RIFF size leaves out the first 8 bytes, and the data size at offset 40 leaves out
        // the whole header.
        EXPECT_EQ(le32(*wav, 4), wav->size() - 8);
        EXPECT_EQ(le32(*wav, 24), 48000u);
        EXPECT_EQ(le32(*wav, 40), wav->size() - 44);
        // Loud within 3 ms of the start (the onset a listener hears), silent at the end.
        int peak = 0;
        // 144 samples at 48000 a second are 3 ms.
        for (std::size_t i = 0; i < 144; ++i)
            peak = std::max(peak, std::abs(int(sample(*wav, i))));
        EXPECT_GT(peak, 12000);
        EXPECT_LT(std::abs(int(sample(*wav, (wav->size() - 44) / 2 - 1))), 200);
    }
    EXPECT_GT(change.size(), 3 * count.size()) << "the change tone is the longer one";
    EXPECT_EQ(cue_tone_of("count"), CueTone::count);
    EXPECT_EQ(cue_tone_of("change"), CueTone::change);
    EXPECT_EQ(cue_tone_of("beep"), std::nullopt);
}

} // namespace
} // namespace orvane
