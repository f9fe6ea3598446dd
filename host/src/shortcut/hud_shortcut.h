#pragma once

#include "core/event_emitter.h"
#include "shortcut/global_shortcut.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

struct ShortcutRefused {
    std::string reason; // for the settings window, as in "Ctrl+Alt+K is held by another program."
};

// The global shortcut that hides the HUD for the rest of the ride and shows it again: the
// rider's accelerator (Ctrl+Alt+H until they choose another), held the desktop's way. Its state, for the
// settings window: {accelerator, label, mechanism, state ("active", "taken" or "unavailable"),
// command (what to bind in the desktop's keyboard settings instead)}.
class HudShortcut {
  public:
    using Store = std::function<void(const std::string& accelerator)>;

    // Holds nothing until it is started.
    HudShortcut(EventEmitter& emitter, GlobalShortcut::Pressed pressed, Store store);

    // Holds the stored accelerator (anything unreadable means the default) through `way`.
    void start(std::unique_ptr<GlobalShortcut> way, const nlohmann::json& stored);
    // Holds a new accelerator and stores it. One that cannot be read, or that another program
    // holds, is refused and the one before stays held.
    std::optional<ShortcutRefused> choose(std::string_view accelerator);
    nlohmann::json state() const;

  private:
    void publish();

    std::unique_ptr<GlobalShortcut> way_;
    EventEmitter& emitter_;
    GlobalShortcut::Pressed pressed_;
    Store store_;
    Accelerator accelerator_;
    GlobalShortcut::Outcome outcome_ = GlobalShortcut::Outcome::unavailable;
};

} // namespace orvane
