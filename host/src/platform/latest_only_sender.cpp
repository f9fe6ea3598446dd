/*
 * Sends one message at a time: if A is in flight while B and C are offered, C overwrites B and
 * goes out when A is done.
 */
#include "platform/latest_only_sender.h"

#include <utility>

namespace orvane {

void LatestOnlySender::offer(std::string message)
{
    if (in_flight_) {
        waiting_ = std::move(message);
        return;
    }
    send_now(std::move(message));
}

void LatestOnlySender::send_now(std::string message)
{
    in_flight_ = true;
    // The callback uses this object, so the sender must outlive it.
    send_(message, [this] {
        in_flight_ = false;
        if (!waiting_)
            return;
        auto next = std::move(*waiting_);
        waiting_.reset();
        send_now(std::move(next));
    });
}

} // namespace orvane
