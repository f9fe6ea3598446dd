/*
 * Replaces a file in two steps: the constructor of StagedFile writes and flushes a temporary
 * sibling, and `commit` renames it over the target. The sibling shares the target's folder because
 * a rename cannot cross file systems.
 */
#include "facilities/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace orvane {
namespace {

// Reads `errno` when it throws, so call it directly after the system call that failed.
[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Closes a descriptor on every path out of a scope.
struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void write_all(int fd, std::string_view data, const std::string& path)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write " + path);
        // A write may be partial: if 4 of 10 bytes are taken, the next round starts at the fifth.
        data.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

StagedFile::StagedFile(std::filesystem::path target, std::string_view contents, mode_t mode)
    : target_(std::move(target))
{
    std::string pattern = target_.string() + ".tmp-XXXXXX";
    Fd file{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (file.fd < 0)
        fail("cannot create a temporary file for " + target_.string());
    // Taken only now, because `mkostemp` has replaced the X's in `pattern` with the real name.
    temp_ = pattern;
    try {
        // `mkostemp` creates the file as 0600; `fchmod` sets `mode` exactly, unaffected by the
        // umask.
        if (::fchmod(file.fd, mode) != 0)
            fail("cannot set the mode of " + pattern);
        write_all(file.fd, contents, pattern);
        if (::fsync(file.fd) != 0)
            fail("cannot flush " + pattern);
    } catch (...) {
        ::unlink(temp_.c_str());
        // The destructor does not run for an object whose constructor threw, so the file is
        // removed here.
        throw;
    }
}

StagedFile::~StagedFile()
{
    if (!committed_)
        ::unlink(temp_.c_str());
}

void StagedFile::commit()
{
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail("cannot replace " + target_.string());
    committed_ = true;
    // Make the rename itself durable; a failure here leaves a correct file, so it is not fatal.
    Fd dir{::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view contents, mode_t mode)
{
    StagedFile(target, contents, mode).commit();
}

} // namespace orvane
