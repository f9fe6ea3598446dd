#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// Hands a page one message of a kind at a time. Each message of the kind replaces the one
// before it (a whole snapshot, say), so while one is on its way only the newest offered is
// kept and follows it. A page that falls behind thus gets the latest state instead of a queue
// that grows without bound.
class LatestOnlySender {
  public:
    // `send` delivers a message and calls `done` once the page has taken it in.
    using Send = std::function<void(const std::string& message, std::function<void()> done)>;

    explicit LatestOnlySender(Send send) : send_(std::move(send)) {}

    void offer(std::string message);

    bool in_flight() const { return in_flight_; }

  private:
    void send_now(std::string message);

    Send send_;
    bool in_flight_ = false;
    std::optional<std::string> waiting_;
};

} // namespace orvane
