/*
 * Judges paths by their text alone, without touching the file system. Both checks split a path
 * into components first, so doubled slashes and "." parts do not change the verdict. A refusal
 * comes back as a phrase that fits into an error message.
 */
#include "updater/archive_paths.h"

#include <vector>

namespace orvane::updater {
namespace {

// Path components, without empty and "." ones.
std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        // The last component has been taken; going on would add 1 to npos, which wraps to 0, and
        // the loop would never end.
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

std::optional<std::string> entry_path_problem(std::string_view path)
{
    if (path.empty())
        return "an entry has no name";
    if (path.front() == '/')
        return "absolute path " + std::string(path);
    auto parts = components(path);
    if (parts.empty())
        return std::nullopt; // "./", the archive's root itself
    for (auto part : parts)
        if (part == "..")
            return "path " + std::string(path) + " leaves the archive";
    return std::nullopt;
}

std::optional<std::string> symlink_target_problem(std::string_view link_path, std::string_view target)
{
    auto refuse = [&] {
        return "link " + std::string(link_path) + " -> " + std::string(target) + " leaves the archive";
    };
    auto link_parts = components(link_path);
    if (link_parts.empty() || target.empty() || target.front() == '/')
        return refuse();
    // For the link "a/b/link" the depth is 2: the target "../../c" passes, "../../../c" is refused
    // at its third "..", and "x/../c" because it climbs after descending.
    auto depth = link_parts.size() - 1; // folders above the link itself
    bool descended = false;
    for (auto part : components(target)) {
        if (part != "..") {
            descended = true;
        } else if (descended || depth == 0) {
            return refuse();
        } else {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace orvane::updater
