/*
 * Keeps the plan sorted, with neighbours at least `same_cue` apart. Moments already played outlive
 * a new plan, so a plan sent again does not repeat them. Taking the due cues empties the front of
 * the plan, late ones included.
 */
#include "cues/cue_schedule.h"

#include <algorithm>

namespace orvane {
namespace {

constexpr std::size_t played_kept = 8;

bool near(CueClock::time_point a, CueClock::time_point b)
{
    return (a > b ? a - b : b - a) < CueSchedule::same_cue;
}

} // namespace

bool CueSchedule::played_near(CueClock::time_point at) const
{
    return std::any_of(played_.begin(), played_.end(), [at](auto played) { return near(played, at); });
}

void CueSchedule::replace(std::vector<Cue> cues)
{
    // Sorted first, since the merge below looks only at the last cue kept: cues at 0, 400 and 800
    // ms become 0 and 800.
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
    pending_.clear();
    for (const Cue& cue : cues) {
        if (played_near(cue.at))
            continue;
        if (!pending_.empty() && near(pending_.back().at, cue.at)) {
            if (cue.tone == CueTone::change)
                pending_.back().tone = CueTone::change;
            continue;
        }
        pending_.push_back(cue);
    }
}

std::optional<CueClock::time_point> CueSchedule::next_at() const
{
    if (pending_.empty())
        return std::nullopt;
    return pending_.front().at;
}

std::optional<CueTone> CueSchedule::take_due(CueClock::time_point now)
{
    // At 1000 ms, a cue of 400 is dropped and one of 950 plays.
    std::optional<CueTone> tone;
    auto due_end = pending_.begin();
    for (; due_end != pending_.end() && due_end->at <= now; ++due_end)
        if (now - due_end->at <= late_limit) {
            tone = due_end->tone;
            played_.push_back(due_end->at);
        }
    pending_.erase(pending_.begin(), due_end);
    while (played_.size() > played_kept)
        played_.pop_front();
    return tone;
}

} // namespace orvane
