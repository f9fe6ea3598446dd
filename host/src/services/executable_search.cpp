/*
 * Resolves a program name to a path by testing candidates in order with stat and access, so an
 * answer holds only for the moment of the check.
 */
#include "services/executable_search.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

bool is_executable_file(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a program counts. The regular-file test keeps out
    // folders, whose execute bit means search permission.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::string> find_executable(std::string_view name, std::string_view search_path)
{
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return is_executable_file(path) ? std::optional(path) : std::nullopt;
    }
    // With "/opt/bin::/usr/bin" and the name foo this tries /opt/bin/foo, ./foo and /usr/bin/foo,
    // in that order.
    for (;;) {
        auto colon = search_path.find(':');
        std::string_view folder = search_path.substr(0, colon);
        std::string candidate =
            folder.empty() ? std::string(name) : std::string(folder) + "/" + std::string(name);
        if (folder.empty())
            candidate = "./" + candidate;
        if (is_executable_file(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return std::nullopt;
        search_path.remove_prefix(colon + 1);
    }
}

} // namespace orvane
