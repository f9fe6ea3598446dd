/*
 * Keeps a mutex-guarded count of the messages and bytes waiting, raised on admission and lowered
 * on delivery.
 */
#include "trainer_link/delivery_budget.h"

#include <algorithm>

namespace orvane {

DeliveryBudget::DeliveryBudget(std::size_t max_messages, std::size_t max_bytes)
    : max_messages_(max_messages), max_bytes_(max_bytes)
{
}

bool DeliveryBudget::admit(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    // With nothing waiting, a message of any size is admitted, even one above `max_bytes_`.
    const bool caught_up = waiting_.messages == 0;
    // Checking the waiting bytes first keeps the unsigned subtraction from wrapping after such an
    // oversized message.
    const bool room = waiting_.messages < max_messages_ && waiting_.bytes <= max_bytes_ &&
                      bytes <= max_bytes_ - waiting_.bytes;
    if (!caught_up && !room)
        return false;
    ++waiting_.messages;
    waiting_.bytes += bytes;
    return true;
}

void DeliveryBudget::taken(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    if (waiting_.messages > 0)
        --waiting_.messages;
    waiting_.bytes -= std::min(bytes, waiting_.bytes);
}

DeliveryBudget::Waiting DeliveryBudget::waiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

} // namespace orvane
