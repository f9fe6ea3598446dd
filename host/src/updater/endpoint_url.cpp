/*
 * Fills in the template in one pass from left to right. At each position the rest of the template
 * is compared with the markers in both spellings; a match adds the encoded value and skips the
 * marker, otherwise one character is copied. Values go straight to the output and are not scanned
 * again, so one that looks like a marker is not expanded.
 */
#include "updater/endpoint_url.h"

#include <array>
#include <cctype>
#include <utility>

namespace orvane::updater {
namespace {

std::string percent_encode(std::string_view value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned, as isalnum requires and so that c >> 4 stays within 0 to 15.
    // "1.2.0+5" becomes "1.2.0%2B5".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

std::string endpoint_url(std::string_view endpoint_template, std::string_view current_version,
                         const PlatformTarget& target)
{
    const std::array<std::pair<std::string_view, std::string>, 4> values{{
        {"current_version", percent_encode(current_version)},
        {"target", percent_encode(target.key())},
        {"arch", percent_encode(target.arch)},
        {"bundle_type", percent_encode(target.installer_kind)},
    }};

    std::string out;
    std::string_view rest = endpoint_template;
    while (!rest.empty()) {
        bool replaced = false;
        for (const auto& [name, value] : values) {
            for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"{{", "}}"},
                                       std::pair<std::string_view, std::string_view>{"%7B%7B", "%7D%7D"}}) {
                std::string marker = std::string(open) + std::string(name) + std::string(close);
                // Ignoring case also accepts "%7b%7btarget%7d%7d" and "{{TARGET}}".
                if (starts_with_ignoring_case(rest, marker)) {
                    out += value;
                    rest.remove_prefix(marker.size());
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                break;
        }
        // An unknown marker such as "{{other}}" passes through unchanged, character by character.
        if (!replaced) {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}

} // namespace orvane::updater
