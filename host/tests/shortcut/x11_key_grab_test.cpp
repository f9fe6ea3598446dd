/*
 * Binds a global shortcut through X11KeyGrab on a live X display and checks which synthetic key
 * presses reach its callback. The GTK loop has to be pumped after each press before the counter is
 * read. A second connection then plays another program: first it holds a combination that bind
 * must report as taken, later it claims the one that unbind gave up.
 */
#include <gtest/gtest.h> // before X11's headers, whose macros (None, Bool) would break it

#include "shortcut/x11_key_grab.h"

#include "gtk_pump.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace orvane {
namespace {

using Outcome = GlobalShortcut::Outcome;

// Keys pressed as a desktop's input reaches the X server (XTest).
void press(const char* keys)
{
    ASSERT_EQ(std::system((std::string("xdotool key --clearmodifiers ") + keys).c_str()), 0) << keys;
}

TEST(X11KeyGrab, HoldsItsKeyWhateverTheLocksAndFindsOneHeldElsewhere)
{
    testing::ensure_gtk();
    auto grab = X11KeyGrab::on_default_display();
    ASSERT_NE(grab, nullptr) << "the display is X11";
    int presses = 0;
    ASSERT_EQ(grab->bind(*parse_accelerator("<Control><Alt>h"), [&] { ++presses; }), Outcome::active);

    press("ctrl+alt+h");
    EXPECT_TRUE(testing::pump_until([&] { return presses == 1; }));
    // The lock is pressed before and after the combination, so it is on for that one press and
    // toggled back for the next step.
    press("Num_Lock ctrl+alt+h Num_Lock");
    EXPECT_TRUE(testing::pump_until([&] { return presses == 2; })) << "with Num Lock on";
    press("Caps_Lock ctrl+alt+h Caps_Lock");
    EXPECT_TRUE(testing::pump_until([&] { return presses == 3; })) << "with Caps Lock on";
    press("alt+h ctrl+h h");
    // This predicate never holds, so the loop runs for the whole limit and a wrongly matched press
    // has time to be counted.
    testing::pump_until([] { return false; }, 0.3);
    EXPECT_EQ(presses, 3) << "other combinations are not the shortcut";

    // Another program holds Ctrl+Alt+K before Orvane asks for it.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const KeyCode k = XKeysymToKeycode(other, XK_k);
    XGrabKey(other, k, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    // Xlib buffers requests; without this round trip, bind could reach the server before the
    // competing grab does.
    XSync(other, False);
    EXPECT_EQ(grab->bind(*parse_accelerator("<Control><Alt>k"), [&] { ++presses; }), Outcome::taken);

    // Released, Ctrl+Alt+H is free for the other program.
    grab->unbind();
    // Static because an Xlib error handler is a plain function pointer, so the lambda cannot
    // capture a local counter. Xlib's default handler would end the process on a refused grab.
    static int other_errors = 0;
    XSetErrorHandler([](Display*, XErrorEvent*) { return ++other_errors, 0; });
    XGrabKey(other, XKeysymToKeycode(other, XK_h), ControlMask | Mod1Mask, DefaultRootWindow(other), False,
             GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    EXPECT_EQ(other_errors, 0);
    press("ctrl+alt+h");
    testing::pump_until([] { return false; }, 0.3);
    EXPECT_EQ(presses, 3) << "an unbound shortcut does nothing";
    XCloseDisplay(other);
}

} // namespace
} // namespace orvane
