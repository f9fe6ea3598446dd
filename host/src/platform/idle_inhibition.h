#pragma once

namespace orvane {

// A hold on the desktop's idle timers (screen blanking, lock, suspend). Dropping it releases
// the hold.
class IdleInhibition {
  public:
    virtual ~IdleInhibition() = default;
};

} // namespace orvane
