#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvane {

// A running piece of background work (a timer task, a network link, a child process).
// Dropping the handle stops the work; a stopped task emits nothing more.
class TaskHandle {
  public:
    virtual ~TaskHandle() = default;
};

// One lock around one optional handle. The lock is held only while the handle is swapped,
// never while the old handle is being stopped.
template <class Handle> class Guarded {
  public:
    // Puts `next` in place and returns what was held before (to be dropped by the caller).
    std::optional<Handle> replace(Handle next)
    {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::optional<Handle>(std::move(next)));
    }

    // Takes the held handle out, leaving the state empty.
    std::optional<Handle> take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::nullopt);
    }

    bool holds() const
    {
        std::lock_guard lock(mutex_);
        return value_.has_value();
    }

    // Runs `f` on the held optional under the lock; `f` must not block.
    template <class F> auto with(F&& f)
    {
        std::lock_guard lock(mutex_);
        return f(value_);
    }

  private:
    mutable std::mutex mutex_;
    std::optional<Handle> value_;
};

using TaskSlot = Guarded<std::unique_ptr<TaskHandle>>;

// The pieces of shared host state, empty at start-up, alive for the whole process.
struct PollTimerState : TaskSlot {};   // the running poll-timer task
struct SleepGuardState : TaskSlot {};  // the held sleep guard (child process and idle inhibitions)
struct TrainerLinkState : TaskSlot {}; // the running trainer link
struct SignInState : TaskSlot {};      // the listening sign-in receiver

struct HostState {
    PollTimerState poll_timer;
    SleepGuardState sleep_guard;
    TrainerLinkState trainer_link;
    SignInState sign_in;
};

} // namespace orvane
