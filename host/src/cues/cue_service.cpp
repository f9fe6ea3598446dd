/*
 * Turns calls from other threads into steps posted to one strand, so the plan, the player and the
 * task's copy of the sounds need no lock. A single timer waits for the next cue; when it fires,
 * the due cues leave the plan, a tone may play and the timer is set again. The service keeps a
 * second copy of the sounds under a mutex, to answer a read at once. Each posted step holds the
 * task alive, so the destructor posts a stop and does not wait for it.
 */
#include "cues/cue_service.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

namespace orvane {

namespace asio = boost::asio;

// The plan, its timer and the player, all on one strand.
class CueService::Task : public std::enable_shared_from_this<Task> {
  public:
    Task(asio::any_io_executor executor, std::unique_ptr<CuePlayer> player)
        : strand_(asio::make_strand(executor)), timer_(strand_), player_(std::move(player))
    {
    }

    void schedule(std::vector<Cue> cues)
    {
        asio::post(strand_, [self = shared_from_this(), cues = std::move(cues)]() mutable {
            self->plan_.replace(std::move(cues));
            self->arm();
        });
    }

    void set_sounds(CueSounds sounds, bool preview)
    {
        asio::post(strand_, [self = shared_from_this(), sounds, preview] {
            // The task starts with the sounds off, so a service built with them on gets its player
            // ready here too.
            const bool turned_on = sounds.enabled && !self->sounds_.enabled;
            self->sounds_ = sounds;
            if (turned_on)
                self->player_->prepare();
            if (preview)
                self->play(CueTone::count);
        });
    }

    void stop()
    {
        asio::post(strand_, [self = shared_from_this()] {
            self->stopped_ = true;
            self->plan_.clear();
            self->timer_.cancel();
        });
    }

  private:
    void arm()
    {
        auto next = plan_.next_at();
        // A plan posted before the stop may still arm the timer, but none can after it.
        if (!next || stopped_) {
            timer_.cancel();
            return;
        }
        // Setting a new expiry cancels the wait before it, whose handler then returns on its error
        // code.
        timer_.expires_at(*next);
        timer_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
            if (ec)
                return;
            if (auto tone = self->plan_.take_due(CueClock::now()))
                self->play(*tone);
            self->arm();
        });
    }

    void play(CueTone tone)
    {
        // The cue has already left the plan, so turning the sounds on later does not replay it.
        if (!sounds_.enabled)
            return;
        if (auto gain = cue_gain_db(sounds_.volume))
            player_->play(tone, *gain);
    }

    asio::strand<asio::any_io_executor> strand_;
    asio::steady_timer timer_;
    std::unique_ptr<CuePlayer> player_;
    CueSchedule plan_;
    CueSounds sounds_;
    bool stopped_ = false;
};

CueService::CueService(asio::any_io_executor executor, std::unique_ptr<CuePlayer> player, CueSounds sounds)
    : sounds_(sounds), task_(std::make_shared<Task>(executor, std::move(player)))
{
    task_->set_sounds(sounds, false);
}

CueService::~CueService()
{
    task_->stop();
}

void CueService::schedule(std::vector<Cue> cues)
{
    task_->schedule(std::move(cues));
}

void CueService::set_sounds(const CueSounds& sounds)
{
    {
        std::lock_guard lock(mutex_);
        sounds_ = sounds;
    }
    task_->set_sounds(sounds, false);
}

CueSounds CueService::sounds() const
{
    std::lock_guard lock(mutex_);
    return sounds_;
}

void CueService::preview()
{
    task_->set_sounds(sounds(), true);
}

} // namespace orvane
