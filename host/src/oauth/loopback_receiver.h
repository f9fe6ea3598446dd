#pragma once

#include "lib/event_emitter.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

namespace orvane {

struct ReceiverOptions {
    // How long an accepted connection may stay silent before it is answered as an empty
    // request (which ends the receiver without tokens). A browser sends its request at once.
    std::chrono::milliseconds read_limit{10'000};
};

// Opens a one-shot sign-in receiver on 127.0.0.1 with a port chosen by the system, served by
// a thread of its own: the first connection gets the "Signed in" page and, when it carries
// both tokens, the page gets "oauth-tokens". Returns the port, or the system's description of
// why the receiver could not be started.
std::variant<std::uint16_t, std::string> start_loopback_receiver(EventEmitter& emitter,
                                                                 ReceiverOptions options = {});

} // namespace orvane
