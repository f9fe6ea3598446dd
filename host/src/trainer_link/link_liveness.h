#pragma once

#include <cstdint>

namespace orvane {

// Counts receive turns that passed in silence. Any frame restores full credit; the first
// silent turn asks for a ping, the second declares the link dead.
class LinkLiveness {
  public:
    enum class Verdict { send_ping, dead };

    void on_frame() { misses_ = 0; }

    Verdict on_silent_turn()
    {
        ++misses_;
        return misses_ >= 2 ? Verdict::dead : Verdict::send_ping;
    }

  private:
    std::uint8_t misses_ = 0;
};

} // namespace orvane
