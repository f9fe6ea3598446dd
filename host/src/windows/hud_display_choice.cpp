/*
 * Holds the chosen display name for the HUD and funnels both a new choice and a change of displays
 * through changed(), which moves the window first, then emits the state and last calls the
 * listener.
 */
#include "windows/hud_display_choice.h"

#include "windows/hud_window.h"

namespace orvane {

HudDisplayChoice::HudDisplayChoice(Shell& shell, EventEmitter& emitter, StoreChoice store)
    : shell_(shell), emitter_(emitter), store_(std::move(store))
{
}

void HudDisplayChoice::restore(const nlohmann::json& stored)
{
    chosen_ = stored.is_string() ? stored.get<std::string>() : std::string();
}

std::vector<std::string> HudDisplayChoice::display_names() const
{
    std::vector<std::string> names;
    for (const auto& display : shell_.displays())
        names.push_back(display.name);
    return names;
}

nlohmann::json HudDisplayChoice::state() const
{
    return {{"chosen", chosen_}, {"displays", display_names()}};
}

void HudDisplayChoice::choose(std::string name)
{
    // Choosing the current name again is a no-op: nothing is stored, moved or emitted.
    if (name == chosen_)
        return;
    chosen_ = std::move(name);
    // An empty std::function throws when called, hence the test.
    if (store_)
        store_(chosen_);
    changed();
}

void HudDisplayChoice::displays_changed()
{
    changed();
}

void HudDisplayChoice::changed()
{
    place_hud(shell_, chosen_);
    emitter_.emit_to(ride_engine_window, events::hud_display_change, state());
    if (listener_)
        listener_();
}

} // namespace orvane
