/*
 * Runs a table of accelerator texts through parse_accelerator and compares the canonical name, the
 * label for people and the portal trigger derived from each accepted one.
 */
#include "shortcut/accelerator.h"
#include "shortcut/portal_global_shortcut.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A plain or merely shifted letter is refused because it would swallow typing, while a function
// key may stand alone. Modifier order depends on the output: "<Shift><Control>space" is labelled
// Shift+Ctrl+Space but its trigger is CTRL+SHIFT+space.
TEST(Accelerator, ReadsGtksAcceleratorsThatLeaveTypingAlone)
{
    struct Case {
        const char* text;
        const char* name; // nullptr: refused
        const char* label;
        const char* trigger;
    } cases[] = {
        {"<Control><Alt>h", "<Control><Alt>h", "Ctrl+Alt+H", "CTRL+ALT+h"},
        {"<Ctrl><Alt>H", "<Control><Alt>h", "Ctrl+Alt+H", "CTRL+ALT+h"},
        {"<Super>F9", "<Super>F9", "Super+F9", "LOGO+F9"},
        {"<Shift><Control>space", "<Shift><Control>space", "Shift+Ctrl+Space", "CTRL+SHIFT+space"},
        {"F8", "F8", "F8", "F8"},
        {"h", nullptr, nullptr, nullptr},
        {"<Shift>h", nullptr, nullptr, nullptr},
        {"<Control>", nullptr, nullptr, nullptr},
        {"<Bogus>h", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto accelerator = parse_accelerator(c.text);
        ASSERT_EQ(accelerator.has_value(), c.name != nullptr) << c.text;
        if (!accelerator)
            continue;
        EXPECT_EQ(accelerator_name(*accelerator), c.name) << c.text;
        EXPECT_EQ(accelerator_label(*accelerator), c.label) << c.text;
        EXPECT_EQ(PortalGlobalShortcut::trigger_of(*accelerator), c.trigger) << c.text;
        // Parsing the canonical name must give an equal accelerator, so a name can be stored and
        // read again.
        EXPECT_EQ(parse_accelerator(accelerator_name(*accelerator)), accelerator)
            << "its own name reads back";
    }
}

} // namespace
} // namespace orvane
