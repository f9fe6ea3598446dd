/*
 * Runs a callable on a pthread with a chosen stack size while the caller blocks in join, then
 * carries any exception back to the caller.
 */
#include "lib/large_stack_thread.h"

#include <pthread.h>

#include <exception>

namespace orvane {
namespace {

struct Job {
    // A reference is enough because the caller's function outlives the joined thread.
    const std::function<void()>& work;
    std::exception_ptr failure;
};

void* run_job(void* data)
{
    auto* job = static_cast<Job*>(data);
    try {
        job->work();
    } catch (...) {
        // An exception leaving a thread's entry function would end the process, so it is stored.
        job->failure = std::current_exception();
    }
    return nullptr;
}

class ThreadAttributes {
  public:
    ThreadAttributes() : ok_(pthread_attr_init(&attr_) == 0) {}
    ~ThreadAttributes()
    {
        if (ok_)
            pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    pthread_attr_t* get() { return ok_ ? &attr_ : nullptr; }

  private:
    // Must stay declared before ok_, whose initializer fills attr_; in the other order, attr_{}
    // would wipe the initialised attributes.
    pthread_attr_t attr_{};
    bool ok_;
};

} // namespace

bool run_on_large_stack(std::size_t stack_bytes, const std::function<void()>& work)
{
    ThreadAttributes attributes;
    if (!attributes.get() || pthread_attr_setstacksize(attributes.get(), stack_bytes) != 0)
        return false;
    Job job{work, nullptr};
    pthread_t thread;
    if (pthread_create(&thread, attributes.get(), run_job, &job) != 0)
        return false;
    pthread_join(thread, nullptr);
    // Read only after the join, so no lock is needed.
    if (job.failure)
        std::rethrow_exception(job.failure);
    return true;
}

} // namespace orvane
