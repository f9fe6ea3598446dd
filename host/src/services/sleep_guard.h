#pragma once

#include "core/host_state.h"
#include "platform/idle_inhibition.h"

#include <sys/types.h>

#include <memory>
#include <span>
#include <string>

namespace orvane {

// The sleep guard's child process, which keeps the machine awake during a ride. It runs in a process
// group of its own; dropping the handle kills that whole group with SIGKILL and reaps the
// child, so nothing it started stays behind. Should the host die without dropping it, the
// child receives SIGKILL as well (parent-death signal), which ends its inhibition.
class SleepGuardProcess final : public TaskHandle {
  public:
    // Starts `argv` (argv[0] looked up on PATH) in its own process group. Returns null when
    // the program cannot be found or started.
    static std::unique_ptr<SleepGuardProcess> spawn(std::span<const std::string> argv);

    explicit SleepGuardProcess(pid_t pid) : pid_(pid) {}
    ~SleepGuardProcess() override;
    SleepGuardProcess(const SleepGuardProcess&) = delete;
    SleepGuardProcess& operator=(const SleepGuardProcess&) = delete;

    pid_t pid() const { return pid_; }

  private:
    pid_t pid_;
};

// Everything that keeps the machine awake during a ride: the child process and the desktop's
// idle inhibitions, either of which may be missing. Dropping it releases all of it.
struct SleepGuard final : TaskHandle {
    std::unique_ptr<IdleInhibition> idle;
    std::unique_ptr<SleepGuardProcess> process;
};

} // namespace orvane
