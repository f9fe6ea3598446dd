#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::updater {

// Checks on the names inside a release archive; each returns why a name is refused, or
// nothing when it is safe to unpack under the destination folder.

// An entry's path (or a hard link's target): relative, non-empty, without ".." components.
std::optional<std::string> entry_path_problem(std::string_view path);

// A symbolic link's target, seen from the entry `link_path`: relative, climbing ("..") only
// at its start and never above the archive's root. Climbing after descending is refused,
// since a descended-into component may itself be a link.
std::optional<std::string> symlink_target_problem(std::string_view link_path, std::string_view target);

} // namespace orvane::updater
