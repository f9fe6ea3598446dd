/*
 * Runs jobs in the order they were queued: run appends under the mutex and wakes the loop, which
 * takes one job out at a time.
 */
#include "updater/background_worker.h"

namespace orvane::updater {

BackgroundWorker::BackgroundWorker() : thread_([this](std::stop_token stop) { loop(stop); }) {}

BackgroundWorker::~BackgroundWorker()
{
    thread_.request_stop();
    thread_.join();
}

void BackgroundWorker::run(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::loop(std::stop_token stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); }))
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called without the lock, so that run can queue more meanwhile; an exception leaving the
        // job would end the process.
        job(stop);
    }
}

} // namespace orvane::updater
