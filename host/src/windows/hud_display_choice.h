#pragma once

#include "core/event_emitter.h"
#include "platform/shell.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace orvane {

// The display the rider chose for the HUD, by name, "" for the primary display. A new choice
// is stored, moves the HUD at once (shown or not, without hiding it) and goes to the settings
// page (events::hud_display_change to the ride engine's window); when displays come or go the HUD moves to
// where the choice now puts it: to the primary display while the chosen one is away, back when it returns.
class HudDisplayChoice {
  public:
    using StoreChoice = std::function<void(const std::string& name)>;

    // Starts with the primary display; `store` keeps each new choice.
    HudDisplayChoice(Shell& shell, EventEmitter& emitter, StoreChoice store);

    // Takes up the stored choice, quietly: anything but a string means the primary display.
    void restore(const nlohmann::json& stored);

    const std::string& chosen() const { return chosen_; }
    // {"chosen": name or "", "displays": [the connected displays' names]}.
    nlohmann::json state() const;
    std::vector<std::string> display_names() const;

    void choose(std::string name);
    void displays_changed();
    // Called after every change of the choice or the displays (the tray follows).
    void on_change(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void changed();

    Shell& shell_;
    EventEmitter& emitter_;
    StoreChoice store_;
    std::string chosen_;
    std::function<void()> listener_;
};

} // namespace orvane
