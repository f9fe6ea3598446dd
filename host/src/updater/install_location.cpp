/*
 * Finds the folder a program occupies and tells whether it is one of a fixed set of common folders
 * or one of a few under HOME. Paths are compared as normalised text; symbolic links are not
 * resolved.
 */
#include "updater/install_location.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace orvane::updater {
namespace {

std::filesystem::path normal(const std::filesystem::path& p)
{
    auto n = std::filesystem::absolute(p).lexically_normal();
    // "/usr/bin/" keeps an empty last component and would not equal "/usr/bin"; taking the parent
    // drops it, and "/" stays "/".
    return n.has_filename() ? n : n.parent_path();
}

} // namespace

std::filesystem::path installation_folder_of(const std::filesystem::path& executable)
{
    return normal(executable).parent_path();
}

bool is_shared_system_folder(const std::filesystem::path& folder)
{
    static constexpr std::array<std::string_view, 18> shared{
        "/",
        "/bin",
        "/sbin",
        "/lib",
        "/usr",
        "/usr/bin",
        "/usr/sbin",
        "/usr/lib",
        "/usr/libexec",
        "/usr/share",
        "/usr/local",
        "/usr/local/bin",
        "/usr/local/sbin",
        "/usr/local/lib",
        "/usr/local/libexec",
        "/opt",
        "/etc",
        "/tmp",
    };
    auto path = normal(folder);
    // Only exact matches count, so "/opt/app" is not shared although "/opt" is.
    if (std::find(shared.begin(), shared.end(), path.native()) != shared.end())
        return true;
    if (const char* home = std::getenv("HOME"); home && *home) {
        auto h = normal(home);
        if (path == h || path == h / ".local" || path == h / ".local/bin" || path == h / "bin")
            return true;
    }
    return false;
}

} // namespace orvane::updater
