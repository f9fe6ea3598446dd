#pragma once

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace orvane::testing {

// The IPv4 loopback ports this process listens on, read from the kernel's socket table, so
// that looking does not connect (a connection would use up a one-shot receiver).
inline std::set<unsigned> listening_loopback_ports()
{
    std::set<unsigned> ports;
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line); // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.starts_with("0100007F:"))
            ports.insert(std::stoul(local.substr(9), nullptr, 16));
    }
    return ports;
}

// Polls `holds` for up to three seconds: receivers close their ports on the runtime, a moment
// after being told to.
template <class Predicate> bool eventually(Predicate holds)
{
    for (int i = 0; i < 300 && !holds(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holds();
}

} // namespace orvane::testing
