#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Finds `name` the way a shell would: a name with a slash is taken as it is, anything else is
// looked up in each folder of `search_path` (colon-separated; an empty entry means the current
// folder). Returns the first candidate that is an executable regular file.
std::optional<std::string> find_executable(std::string_view name, std::string_view search_path);

} // namespace orvane
