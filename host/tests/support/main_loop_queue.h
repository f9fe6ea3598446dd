#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace orvane::testing {

// Stands in for the main loop: tasks posted from worker threads wait here until the test runs
// them on its own thread.
class MainLoopQueue {
  public:
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ready_.notify_all();
    }

    // Runs the next posted task; false if none came within 20 s.
    bool run_one() { return run_next(std::chrono::steady_clock::now() + limit); }

    // Runs posted tasks until `done` holds; false when it still does not after 20 s.
    bool run_until(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
            if (!run_next(deadline))
                return false;
        return true;
    }

  private:
    static constexpr std::chrono::seconds limit{20};

    bool run_next(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [&] { return !tasks_.empty(); }))
            return false;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace orvane::testing
