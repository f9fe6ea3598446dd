#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace orvane {

// How deeply arrays and objects may nest in JSON from outside the host (the service's bodies,
// the trainer application's messages). Copying, comparing or writing out a parsed value
// recurses once per level, so a value nested without bound could exhaust the stack; the
// host's own records nest a handful of levels.
inline constexpr std::size_t max_json_depth = 64;

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted.
// For JSON text this is the depth of the value it holds; other text is the parser's to refuse.
inline std::size_t json_nesting_depth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

// `text` parsed as JSON; a discarded value when it is not JSON or nests deeper than
// `max_depth` (such text is never handed to the parser).
inline nlohmann::json parse_json_within_depth(std::string_view text, std::size_t max_depth = max_json_depth)
{
    if (json_nesting_depth(text) > max_depth)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

} // namespace orvane
