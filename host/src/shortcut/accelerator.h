#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A key with its modifiers, as GTK writes accelerators ("<Control><Alt>h").
struct Accelerator {
    unsigned keyval = 0;    // a GDK key value (an X keysym)
    unsigned modifiers = 0; // GdkModifierType: Shift, Control, Alt (Mod1), Super
    bool operator==(const Accelerator&) const = default;
};

inline constexpr std::string_view default_hud_shortcut = "<Control><Alt>h";

// The accelerator, or nothing when GTK cannot read it or it would take a key from typing: it
// needs Control, Alt or Super, except for a function key (F1 to F24) alone.
std::optional<Accelerator> parse_accelerator(std::string_view text);
std::string accelerator_name(const Accelerator& accelerator);  // "<Control><Alt>h"
std::string accelerator_label(const Accelerator& accelerator); // "Ctrl+Alt+H"

} // namespace orvane
