/*
 * Decodes one form-encoded value in a single pass, and hands the bytes to lossy_utf8 only once
 * joined, since one character may span several escapes.
 */
#include "oauth/value_decoding.h"

#include "text/lossy_utf8.h"

namespace orvane {
namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string decode_form_value(std::string_view value)
{
    std::string bytes;
    bytes.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < value.size() && hex_value(value[i + 1]) >= 0 &&
                   hex_value(value[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a literal "+"; an incomplete escape, as in "100%", is
            // copied unchanged.
            bytes += static_cast<char>(hex_value(value[i + 1]) * 16 + hex_value(value[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return lossy_utf8(bytes);
}

} // namespace orvane
