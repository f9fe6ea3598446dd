#include "updater/folder_swap.h"

#include "updater/updater_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef ORVANE_SWAP_FAULT_HOOK
// Tests only: called before each step of the swap, so that a test can end the process there.
void swap_fault_hook(const char* step);
#endif

namespace orvane::updater {
namespace {

void before_step([[maybe_unused]] const char* step)
{
#ifdef ORVANE_SWAP_FAULT_HOOK
    swap_fault_hook(step);
#endif
}

bool needs_admin(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void sync_one(const std::filesystem::path& path, bool folder)
{
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0)));
    if (fd.get() < 0 || fsync(fd.get()) != 0)
        throw UpdaterError("the update could not be written to disk: " + path.string() + ": " +
                           std::strerror(errno));
}

} // namespace

void sync_tree(const std::filesystem::path& path)
{
    auto status = std::filesystem::symlink_status(path);
    if (std::filesystem::is_symlink(status))
        return; // a link's name is written with its folder
    if (!std::filesystem::is_directory(status)) {
        sync_one(path, false);
        return;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_symlink())
            continue;
        sync_one(entry.path(), entry.is_directory());
    }
    sync_one(path, true);
}

void swap_folder(const std::filesystem::path& installed, const std::filesystem::path& replacement)
{
    before_step("sync-replacement");
    sync_tree(replacement);

    before_step("exchange");
    if (renameat2(AT_FDCWD, installed.c_str(), AT_FDCWD, replacement.c_str(), RENAME_EXCHANGE) != 0) {
        int error = errno;
        std::fprintf(stderr, "[updater] could not exchange %s and %s: %s\n", installed.c_str(),
                     replacement.c_str(), std::strerror(error));
        if (needs_admin(error))
            throw UpdaterError("app installation needs admin privileges");
        throw UpdaterError("Failed to move the new app into place");
    }

    // The exchange is done; from here a failure to sync only delays when it reaches the disk.
    before_step("sync-parents");
    for (const auto& parent : {installed.parent_path(), replacement.parent_path()}) {
        try {
            sync_one(parent, true);
        } catch (const UpdaterError& e) {
            std::fprintf(stderr, "[updater] %s\n", e.what());
        }
    }

    before_step("refresh-time");
    // A moved folder keeps the time of its packing; refresh it so the desktop sees the change.
    utimensat(AT_FDCWD, installed.c_str(), nullptr, 0);
    before_step("done");
}

} // namespace orvane::updater
