#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace orvane::updater {

// Reads an RFC 3339 date-time ("2024-05-01T12:30:00Z", "2024-05-01T14:30:00.5+02:00") as a
// UTC instant, to the second. Nothing when the text is not a valid RFC 3339 date-time.
std::optional<std::chrono::sys_seconds> parse_rfc3339(std::string_view text);

} // namespace orvane::updater
