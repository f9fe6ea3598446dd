/*
 * Registers the page's cue commands and checks their arguments before the service sees them.
 * Scheduling turns the page's wall-clock times into steady-clock times and hands over the whole
 * plan at once. The sound settings are read as a set, applied and stored only when they differ,
 * and returned to the page. The handlers hold the CueService by reference, so it must outlive the
 * registry.
 */
#include "cues/cue_commands.h"

#include "bridge_contract.h"

#include <cmath>

namespace orvane {
namespace {

// The error text in read_plan spells this number out, so the two must change together.
constexpr std::size_t most_cues = 16;

// A malformed entry throws and discards the whole plan, so the service never receives part of one.
// An empty array is valid and gives an empty plan.
std::vector<Cue> read_plan(const Json& args, std::chrono::system_clock::time_point wall_now)
{
    auto it = args.find("cues");
    if (it == args.end() || !it->is_array())
        throw InvalidArgument{"cues", "expected an array"};
    if (it->size() > most_cues)
        throw InvalidArgument{"cues", "at most 16 cues"};
    // Read once for all entries, so the spacing between cues stays as the page sent it. With
    // wall_now at 7000 ms, an atMs of 10000 is 3000 ms ahead and lands at steady_now plus 3 s.
    const auto steady_now = CueClock::now();
    std::vector<Cue> plan;
    for (const auto& entry : *it) {
        if (!entry.is_object())
            throw InvalidArgument{"cues", "each cue is an object"};
        auto at = entry.find("atMs");
        auto tone_name = entry.find("tone");
        if (at == entry.end() || !at->is_number() || !std::isfinite(at->get<double>()))
            throw InvalidArgument{"cues", "each cue needs atMs, a number"};
        auto tone = tone_name != entry.end() && tone_name->is_string()
                        ? cue_tone_of(tone_name->get<std::string>())
                        : std::nullopt;
        if (!tone)
            throw InvalidArgument{"cues", "each cue's tone is \"count\" or \"change\""};
        // The page's wall clock, onto the steady clock the timer runs on.
        const double ahead_ms =
            at->get<double>() -
            std::chrono::duration<double, std::milli>(wall_now.time_since_epoch()).count();
        // The limit is 86,400,000 ms in either direction and drops just this entry. A cue slightly
        // in the past is kept, with a time point before steady_now.
        if (std::abs(ahead_ms) > 24 * 3600 * 1000.0)
            continue; // no cue of a ride is a day away: a clock that jumped
        plan.push_back({steady_now + std::chrono::duration_cast<CueClock::duration>(
                                         std::chrono::duration<double, std::milli>(ahead_ms)),
                        *tone});
    }
    return plan;
}

// With a fallback, a missing or null value yields it; without one, both throw. A value of another
// type throws in either case.
bool read_flag(const Json& args, std::string_view key, std::optional<bool> otherwise = std::nullopt)
{
    auto it = args.find(key);
    if ((it == args.end() || it->is_null()) && otherwise)
        return *otherwise;
    if (it == args.end() || !it->is_boolean())
        throw InvalidArgument{std::string(key), "expected a boolean"};
    return it->get<bool>();
}

int read_volume(const Json& args)
{
    auto it = args.find("volume");
    // A value written as 50.0 is a float and is refused. An unsigned value too large for long long
    // turns negative in the conversion and fails the lower bound.
    if (it == args.end() || !it->is_number_integer() || it->get<long long>() < 0 ||
        it->get<long long>() > 100)
        throw InvalidArgument{"volume", "expected a whole percentage, 0 to 100"};
    return static_cast<int>(it->get<long long>());
}

} // namespace

void add_cue_commands(CommandRegistry& registry, CueService& cues, CueCommandHooks hooks)
{
    registry.add_at_once(commands::schedule_cues,
                         [&cues, wall_now = hooks.wall_now](const BridgeCall& call) -> BridgeAnswer {
                             cues.schedule(read_plan(call.args, wall_now()));
                             return Json(nullptr);
                         });
    registry.add_at_once(commands::cue_sounds,
                         [&cues](const BridgeCall&) -> BridgeAnswer { return to_json(cues.sounds()); });
    registry.add_at_once(commands::set_cue_sounds,
                         [&cues, store = hooks.store](const BridgeCall& call) -> BridgeAnswer {
                             const CueSounds sounds{read_flag(call.args, "enabled"), read_volume(call.args)};
                             // Read before anything is applied, so a mistyped preview leaves the
                             // settings as they were.
                             const bool preview = read_flag(call.args, "preview", false);
                             // Unchanged settings are neither applied nor stored again, but a
                             // preview still runs.
                             if (sounds != cues.sounds()) {
                                 cues.set_sounds(sounds);
                                 if (store)
                                     store(sounds);
                             }
                             // Comes after set_sounds, so the preview runs with the new settings
                             // in place.
                             if (preview)
                                 cues.preview();
                             return to_json(sounds);
                         });
}

} // namespace orvane
