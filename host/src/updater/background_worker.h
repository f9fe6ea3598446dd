#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace orvane::updater {

// Runs blocking jobs (downloads, unpacking) one after another on a thread of its own, away
// from the main loop and the async runtime. Destroying it asks the running job to stop,
// drops the queued ones and joins the thread.
class BackgroundWorker {
  public:
    using Job = std::function<void(std::stop_token)>;

    BackgroundWorker();
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void run(Job job);

  private:
    void loop(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> jobs_;
    std::jthread thread_; // last: started once the rest exists
};

} // namespace orvane::updater
