#pragma once

#include "core/event_emitter.h"
#include "platform/rect.h"
#include "platform/shell.h"
#include "windows/hud_display_choice.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvane {

// Whether the HUD shows and where it takes the pointer. It shows while a ride asks for it
// (show_hud) or while the rider arranges it. While arranging, the pointer reaches the HUD only in
// the boxes its page last reported (its groups and toolbar) and the HUD may take the keyboard;
// otherwise it is click-through everywhere. The HUD page hears of every change of the mode, and of
// the display the HUD is on (events::hud_arrange_state), whose arrangement it draws.
class HudArrangeMode {
  public:
    HudArrangeMode(Shell& shell, EventEmitter& emitter, const HudDisplayChoice& display);

    // A ride asks for the HUD, or lets it go; while arranging it stays until the rider is done.
    void show_for_ride();
    void hide_for_ride();

    void arrange(bool on);
    void toggle() { arrange(!arranging_); }
    bool arranging() const { return arranging_; }

    // What the HUD page draws, in points of its window.
    void take_boxes(std::vector<Rect> boxes);

    // {"arranging": bool, "display": the name of the display the HUD is on, "" for none}.
    nlohmann::json state() const;
    // After the display choice or the connected displays changed: tells the page if the HUD's
    // display did.
    void display_changed();

  private:
    std::string display_name() const;
    void tell_page();

    Shell& shell_;
    EventEmitter& emitter_;
    const HudDisplayChoice& display_;
    bool ride_ = false;
    bool arranging_ = false;
    std::vector<Rect> boxes_;
    std::string told_display_;
};

} // namespace orvane
