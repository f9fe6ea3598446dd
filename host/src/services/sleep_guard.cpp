#include "services/sleep_guard.h"

#include "services/executable_search.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace orvane {
namespace {

// Closes every descriptor above the standard streams except `keep`.
void close_inherited_files(int keep)
{
    bool ranged = (keep == 3 || ::syscall(SYS_close_range, 3U, unsigned(keep - 1), 0U) == 0) &&
                  ::syscall(SYS_close_range, unsigned(keep + 1), ~0U, 0U) == 0;
    if (!ranged)
        for (int fd = 3, limit = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < limit; ++fd)
            if (fd != keep)
                ::close(fd);
}

// Between fork and exec only async-signal-safe calls are allowed: everything the child needs
// is prepared by the parent. `report` is the write end of a close-on-exec pipe: it carries errno when exec
// fails.
[[noreturn]] void exec_child(const char* path, char* const* argv, pid_t parent, const sigset_t& empty_mask,
                             int report)
{
    ::setpgid(0, 0);
    // The signal comes when the forking thread ends; commands run on the main thread, which
    // lives as long as the process.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    // Sockets and files of the host (a listening sign-in receiver, for one) stay with the host.
    close_inherited_files(report);
    ::sigprocmask(SIG_SETMASK, &empty_mask, nullptr);
    ::execv(path, argv);
    int error = errno;
    [[maybe_unused]] auto written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

std::unique_ptr<SleepGuardProcess> SleepGuardProcess::spawn(std::span<const std::string> argv)
{
    if (argv.empty())
        return nullptr;
    const char* search_path = std::getenv("PATH");
    auto path = find_executable(argv[0], search_path ? search_path : "/usr/bin:/bin");
    if (!path)
        return nullptr;

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    sigset_t empty_mask;
    sigemptyset(&empty_mask);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return nullptr;
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0)
        exec_child(path->c_str(), args.data(), parent, empty_mask, report[1]);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return nullptr;
    }
    // Also set from this side, so the group exists before anyone signals it.
    ::setpgid(pid, pid);
    auto process = std::make_unique<SleepGuardProcess>(pid);
    // The pipe closes without a word once exec has succeeded.
    int exec_error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n > 0 ? nullptr : std::move(process);
}

SleepGuardProcess::~SleepGuardProcess()
{
    // The group holds the child and whatever it started (the inhibitor's own `sleep`).
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace orvane
