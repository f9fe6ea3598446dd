/*
 * Exchanges folders by two renames, so nothing is copied, and between the two there is no
 * installed folder. A rename cannot cross file systems, so all three paths must lie on the same
 * one.
 */
#include "updater/folder_swap.h"

#include "updater/updater_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace orvane::updater {
namespace {

bool needs_admin(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

void swap_folder(const std::filesystem::path& installed, const std::filesystem::path& replacement,
                 const std::filesystem::path& aside)
{
    if (std::rename(installed.c_str(), aside.c_str()) != 0) {
        if (needs_admin(errno))
            throw UpdaterError("app installation needs admin privileges");
        throw UpdaterError("Failed to move the new app into place");
    }
    if (std::rename(replacement.c_str(), installed.c_str()) != 0) {
        // If moving back fails too, the old folder stays at `aside` and the line on stderr names
        // both paths; the exception is the same either way.
        if (std::rename(aside.c_str(), installed.c_str()) != 0)
            std::fprintf(stderr, "[updater] could not restore %s from %s\n", installed.c_str(),
                         aside.c_str());
        throw UpdaterError("Failed to move the new app into place");
    }
    // A moved folder keeps the time of its packing; refresh it so the desktop sees the change.
    utimensat(AT_FDCWD, installed.c_str(), nullptr, 0);
}

} // namespace orvane::updater
