#pragma once

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "sim/simulation.h"

namespace ridesim {

// The trainer application's WebSocket server on 127.0.0.1: checks the pairing message, then streams
// the ride's LAN messages, and plays the LAN faults.
class TrainerWsServer {
  public:
    using WallClock = std::function<std::int64_t()>;

    TrainerWsServer(boost::asio::io_context& io, unsigned short port, Simulation& sim, WallClock nowMs);
    ~TrainerWsServer();
    TrainerWsServer(const TrainerWsServer&) = delete;
    TrainerWsServer& operator=(const TrainerWsServer&) = delete;

    unsigned short port() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace ridesim
