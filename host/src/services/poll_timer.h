#pragma once

#include "core/emit_gate.h"
#include "core/host_state.h"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <memory>

namespace orvane {

// The periodic events::poll_tick to `window` (the page that started it) that paces its polling. The first
// tick is immediate; after ticks were missed (a suspend, a stop, a busy runtime) one tick fires
// and the rest are skipped, keeping the phase. A period of zero ticks never. Dropping the timer stops it: no
// tick follows.
class PollTimer final : public TaskHandle {
  public:
    PollTimer(boost::asio::any_io_executor executor, EventEmitter& emitter, std::string window,
              std::chrono::milliseconds period);
    ~PollTimer() override;
    PollTimer(const PollTimer&) = delete;
    PollTimer& operator=(const PollTimer&) = delete;

  private:
    class Task;
    std::shared_ptr<EmitGate> gate_;
    std::shared_ptr<Task> task_;
};

} // namespace orvane
