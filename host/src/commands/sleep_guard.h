#pragma once

#include "app/host_state.h"

#include <sys/types.h>

#include <memory>
#include <span>
#include <string>

namespace orvane {

// The held child process that keeps the machine awake during a ride. It runs in a process
// group of its own; dropping the handle kills that whole group with SIGKILL and reaps the
// child, so nothing it started stays behind. Should the host die without dropping it, the
// child receives SIGKILL as well (parent-death signal), which ends its inhibition.
class WakeProcess final : public TaskHandle {
  public:
    // Starts `argv` (argv[0] looked up on PATH) in its own process group. Returns null when
    // the program cannot be found or started.
    static std::unique_ptr<WakeProcess> spawn(std::span<const std::string> argv);

    explicit WakeProcess(pid_t pid) : pid_(pid) {}
    ~WakeProcess() override;
    WakeProcess(const WakeProcess&) = delete;
    WakeProcess& operator=(const WakeProcess&) = delete;

    pid_t pid() const { return pid_; }

  private:
    pid_t pid_;
};

} // namespace orvane
