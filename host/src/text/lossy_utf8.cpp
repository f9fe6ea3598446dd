#include "text/lossy_utf8.h"

#include <cstdint>
#include <optional>

namespace orvane {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct LeadByte {
    int length;                           // bytes in the whole sequence
    std::uint8_t second_low, second_high; // allowed range of the byte after the lead
};

// The well-formed UTF-8 table: the lead byte fixes the length and the range of the next byte
// (which excludes overlong forms, surrogates and values above U+10FFFF).
std::optional<LeadByte> lead_byte(std::uint8_t b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return LeadByte{2, 0x80, 0xBF};
    if (b == 0xE0)
        return LeadByte{3, 0xA0, 0xBF};
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
        return LeadByte{3, 0x80, 0xBF};
    if (b == 0xED)
        return LeadByte{3, 0x80, 0x9F};
    if (b == 0xF0)
        return LeadByte{4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return LeadByte{4, 0x80, 0xBF};
    if (b == 0xF4)
        return LeadByte{4, 0x80, 0x8F};
    return std::nullopt;
}

} // namespace

std::string lossy_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        auto lead = lead_byte(b);
        if (!lead) {
            out += replacement;
            ++i;
            continue;
        }
        // Count the continuation bytes that fit; a sequence cut short is replaced as a whole.
        int valid = 1;
        while (valid < lead->length && i + valid < bytes.size()) {
            auto c = static_cast<std::uint8_t>(bytes[i + valid]);
            std::uint8_t low = valid == 1 ? lead->second_low : 0x80;
            std::uint8_t high = valid == 1 ? lead->second_high : 0xBF;
            if (c < low || c > high)
                break;
            ++valid;
        }
        if (valid == lead->length)
            out.append(bytes.substr(i, valid));
        else
            out += replacement;
        i += valid;
    }
    return out;
}

} // namespace orvane
