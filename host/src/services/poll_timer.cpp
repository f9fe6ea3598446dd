#include "services/poll_timer.h"

#include "services/tick_schedule.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

namespace orvane {

namespace asio = boost::asio;

// Runs on its own strand; deadlines are origin + n·period. A late wake-up fires one tick and
// goes on with the first deadline still ahead, so a page coming back from a suspend or a stop
// polls once, not once for every period it missed.
class PollTimer::Task : public std::enable_shared_from_this<Task> {
  public:
    Task(asio::any_io_executor executor, std::shared_ptr<EmitGate> gate, std::chrono::milliseconds period)
        : strand_(asio::make_strand(executor)), timer_(strand_), gate_(std::move(gate)), period_(period)
    {
    }

    void start()
    {
        asio::post(strand_, [self = shared_from_this()] {
            if (self->period_.count() == 0)
                return;
            self->deadline_ = std::chrono::steady_clock::now();
            self->wait();
        });
    }

    void stop()
    {
        asio::post(strand_, [self = shared_from_this()] { self->timer_.cancel(); });
    }

  private:
    void wait()
    {
        timer_.expires_at(deadline_);
        timer_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
            if (ec || !self->gate_->is_open())
                return;
            self->gate_->emit(events::poll_tick, nullptr);
            self->deadline_ =
                next_tick_after(self->deadline_, self->period_, std::chrono::steady_clock::now());
            self->wait();
        });
    }

    asio::strand<asio::any_io_executor> strand_;
    asio::steady_timer timer_;
    std::shared_ptr<EmitGate> gate_;
    std::chrono::milliseconds period_;
    std::chrono::steady_clock::time_point deadline_;
};

PollTimer::PollTimer(asio::any_io_executor executor, EventEmitter& emitter, std::string window,
                     std::chrono::milliseconds period)
    : gate_(std::make_shared<EmitGate>(emitter, std::move(window))),
      task_(std::make_shared<Task>(executor, gate_, period))
{
    task_->start();
}

PollTimer::~PollTimer()
{
    gate_->close();
    task_->stop();
}

} // namespace orvane
