/*
 * Restarts the program by replacing its process image, using the path and arguments that
 * of_this_process captured earlier. relaunch builds the argument array, marks open descriptors to
 * close on exec and calls execv, so control comes back only with an error text.
 */
#include "updater/relaunch.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::updater {
namespace {

// Descriptors above stderr must not leak into the new image (sockets, the store's files).
void close_inherited_descriptors_on_exec()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        // Marking instead of closing leaves the descriptors usable if execv fails. The "." and
        // ".." entries convert to 0 and are skipped with the standard streams.
        if (fd > 2 && fd != own)
            fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(dir);
}

} // namespace

RelaunchTarget RelaunchTarget::of_this_process(int argc, const char* const* argv)
{
    RelaunchTarget target;
    std::error_code error;
    target.executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argc > 0)
        target.executable = std::filesystem::absolute(argv[0]);
    for (int i = 0; i < argc; ++i)
        target.arguments.emplace_back(argv[i]);
    if (target.arguments.empty())
        target.arguments.push_back(target.executable.filename().string());
    return target;
}

std::string relaunch(const RelaunchTarget& target)
{
    std::vector<char*> argv;
    // The pointers refer to strings owned by `target`, which stay in place until execv has copied
    // them.
    for (const auto& argument : target.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    close_inherited_descriptors_on_exec();
    execv(target.executable.c_str(), argv.data());
    return "the application could not be relaunched: " + std::string(std::strerror(errno));
}

} // namespace orvane::updater
