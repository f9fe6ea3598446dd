#pragma once

#include <cstddef>
#include <mutex>

namespace orvane {

// What a link has handed to the page and the page has not yet taken in. A message is admitted
// when the page has taken every earlier one, or when the waiting ones leave room for it (fewer
// than `max_messages`, at most `max_bytes` with it); a peer that sends faster than the page
// takes its messages in thus cannot make the host hold more than that. The page takes
// messages on the main loop, the link admits them on its own strand.
class DeliveryBudget {
  public:
    DeliveryBudget(std::size_t max_messages, std::size_t max_bytes);

    // Counts a message of `bytes` as waiting; false, counting nothing, when there is no room.
    bool admit(std::size_t bytes);
    // The page took in a message of `bytes` admitted before.
    void taken(std::size_t bytes);

    struct Waiting {
        std::size_t messages = 0;
        std::size_t bytes = 0;
    };
    Waiting waiting() const;

  private:
    const std::size_t max_messages_;
    const std::size_t max_bytes_;
    mutable std::mutex mutex_;
    Waiting waiting_;
};

} // namespace orvane
