#pragma once

#include "cues/cue_player.h"
#include "cues/cue_schedule.h"
#include "cues/cue_sounds.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane {

// Plays the ride engine's cue plan on time, on the async runtime (never on the main loop, which a
// busy page can hold up). The plan is kept while the sounds are off, so that turning them on
// mid-interval cues the change ahead. Safe to call from any thread.
class CueService {
  public:
    CueService(boost::asio::any_io_executor executor, std::unique_ptr<CuePlayer> player, CueSounds sounds);
    ~CueService();
    CueService(const CueService&) = delete;
    CueService& operator=(const CueService&) = delete;

    // Replaces the plan; an empty one silences what was planned.
    void schedule(std::vector<Cue> cues);
    void set_sounds(const CueSounds& sounds);
    CueSounds sounds() const;
    // One count tone now at the current volume, when the sounds are on (the rider trying it).
    void preview();

  private:
    class Task;
    mutable std::mutex mutex_;
    CueSounds sounds_;
    std::shared_ptr<Task> task_;
};

} // namespace orvane
