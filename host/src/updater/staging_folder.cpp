/*
 * Makes, names and removes the hidden folders beside an installation in which an update is staged.
 * The constructor and the clean-up build names from the same prefix, so a folder one run leaves
 * behind is recognised by a later one.
 */
#include "updater/staging_folder.h"

#include "updater/install_location.h"
#include "updater/updater_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvane::updater {
namespace {

std::string staging_prefix(const std::filesystem::path& installed)
{
    std::string prefix = ".";
    prefix += installed.filename().string();
    prefix += ".update-";
    return prefix;
}

} // namespace

StagingFolder::StagingFolder(const std::filesystem::path& installed)
{
    std::string name = installed.parent_path() / (staging_prefix(installed) + "XXXXXX");
    // mkdtemp writes the real characters over the six X's in name itself, so path_ can be taken
    // from it only afterwards.
    if (!mkdtemp(name.data())) {
        int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS)
            throw UpdaterError("app installation needs admin privileges");
        throw UpdaterError("the update could not be staged: " + std::string(std::strerror(error)));
    }
    path_ = name;
}

StagingFolder::~StagingFolder()
{
    if (kept_)
        return;
    // Errors go into a code that is not read, because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

int remove_update_leftovers(const std::filesystem::path& installed)
{
    std::error_code error;
    if (!is_whole_release(installed))
        return 0;
    const auto prefix = staging_prefix(installed);
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(installed.parent_path(), error)) {
        auto name = entry.path().filename().string();
        // For an installation called orvane the prefix has 15 characters, so only real directories
        // with 21-character names pass; symbolic links are skipped.
        if (!name.starts_with(prefix) || name.size() != prefix.size() + 6 || entry.is_symlink(error) ||
            !entry.is_directory(error))
            continue;
        if (std::filesystem::remove_all(entry.path(), error) != static_cast<std::uintmax_t>(-1) && !error)
            ++removed;
        else
            std::fprintf(stderr, "[updater] could not remove %s: %s\n", entry.path().c_str(),
                         error.message().c_str());
    }
    return removed;
}

} // namespace orvane::updater
