/*
 * Runs one io_context on a fixed set of threads, which the work guard keeps waiting while there is
 * nothing to do.
 */
#include "core/runtime.h"

namespace orvane {

Runtime::Runtime(unsigned threads) : guard_(boost::asio::make_work_guard(context_))
{
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { context_.run(); });
}

Runtime::~Runtime()
{
    shutdown();
}

void Runtime::shutdown()
{
    guard_.reset();
    context_.stop();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
    // Leaves nothing to join when the destructor calls this again after an explicit shutdown.
    threads_.clear();
}

} // namespace orvane
