/*
 * Grabs one key combination on the X root window and calls back when it is pressed. Binding turns
 * the accelerator into a keycode and real modifier bits, and grabs it once per Caps Lock and Num
 * Lock state. The GDK filter installed at construction then matches key events against those
 * stored values. A keycode of zero means nothing is bound, and both unbinding and the filter rely
 * on that.
 */
#include "shortcut/x11_key_grab.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <array>

namespace orvane {
namespace {

// The modifier bit that Num Lock sets on this server (Mod2 on most).
unsigned num_lock_mask(Display* x)
{
    // Each of the eight rows of the map is one modifier, so row 4 gives 1 << 4 = 16, which is
    // Mod2Mask. Mod2 is also the fallback when no row holds the key.
    unsigned mask = 0;
    const KeyCode num_lock = XKeysymToKeycode(x, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(x);
    if (!map)
        return Mod2Mask;
    for (int i = 0; i < 8 && num_lock; ++i)
        for (int j = 0; j < map->max_keypermod; ++j)
            if (map->modifiermap[i * map->max_keypermod + j] == num_lock)
                mask = 1u << i;
    XFreeModifiermap(map);
    return mask ? mask : Mod2Mask;
}

// A passive grab matches the modifier state exactly, so each combination of the two locks needs a
// grab of its own.
std::array<unsigned, 4> lock_variants(unsigned ignored_num_lock)
{
    return {0u, static_cast<unsigned>(LockMask), ignored_num_lock, LockMask | ignored_num_lock};
}

} // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::on_default_display()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return std::unique_ptr<X11KeyGrab>(new X11KeyGrab(display));
}

X11KeyGrab::X11KeyGrab(GdkDisplay* display)
    : display_(display), on_xwayland_(g_getenv("WAYLAND_DISPLAY") && *g_getenv("WAYLAND_DISPLAY"))
{
    // Held keys repeat as presses only, without releases between them.
    XkbSetDetectableAutoRepeat(GDK_DISPLAY_XDISPLAY(display_), True, nullptr);
    // The filter gets a raw `this`, so the destructor must remove it with the same function and
    // data.
    gdk_window_add_filter(gdk_get_default_root_window(), filter, this);
}

X11KeyGrab::~X11KeyGrab()
{
    unbind();
    gdk_window_remove_filter(gdk_get_default_root_window(), filter, this);
}

GlobalShortcut::Outcome X11KeyGrab::bind(const Accelerator& accelerator, Pressed pressed)
{
    unbind();
    Display* x = GDK_DISPLAY_XDISPLAY(display_);
    const KeyCode keycode = XKeysymToKeycode(x, accelerator.keyval);
    if (!keycode)
        return Outcome::unavailable; // no key of this keyboard makes that symbol
    // Super and the like are virtual modifiers to GDK: the server's own bits are wanted.
    auto modifiers = static_cast<GdkModifierType>(accelerator.modifiers);
    gdk_keymap_map_virtual_modifiers(gdk_keymap_get_for_display(display_), &modifiers);
    // The low eight bits are Shift, Lock, Control and Mod1 to Mod5; GDK's virtual bits lie above
    // them and mean nothing to XGrabKey.
    const unsigned real = static_cast<unsigned>(modifiers) & 0xff;
    const unsigned num_lock = num_lock_mask(x);
    const Window root = gdk_x11_window_get_xid(gdk_get_default_root_window());

    gdk_x11_display_error_trap_push(display_);
    for (unsigned variant : lock_variants(num_lock))
        XGrabKey(x, keycode, real | variant, root, False, GrabModeAsync, GrabModeAsync);
    // XGrabKey has no reply, so a refusal arrives later as an error; popping the trap syncs with
    // the server and collects it.
    const int error = gdk_x11_display_error_trap_pop(display_);
    // Stored before the error check, because some variants may have been grabbed and unbind()
    // needs these values to release them.
    keycode_ = keycode;
    modifiers_ = real;
    ignored_ = LockMask | num_lock;
    if (error != 0) {
        unbind();
        return error == BadAccess ? Outcome::taken : Outcome::unavailable;
    }
    pressed_ = std::move(pressed);
    return Outcome::active;
}

void X11KeyGrab::unbind()
{
    if (!keycode_)
        return;
    Display* x = GDK_DISPLAY_XDISPLAY(display_);
    const Window root = gdk_x11_window_get_xid(gdk_get_default_root_window());
    gdk_x11_display_error_trap_push(display_);
    // Num Lock's bit comes from the stored mask, so the variants released are those that were
    // grabbed.
    for (unsigned variant : lock_variants(ignored_ & ~static_cast<unsigned>(LockMask)))
        XUngrabKey(x, keycode_, modifiers_ | variant, root);
    gdk_x11_display_error_trap_pop_ignored(display_);
    keycode_ = 0;
    down_ = false;
    pressed_ = nullptr;
}

GdkFilterReturn X11KeyGrab::filter(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    auto* self = static_cast<X11KeyGrab*>(data);
    const auto* event = static_cast<XEvent*>(xevent);
    if ((event->type != KeyPress && event->type != KeyRelease) || !self->keycode_ ||
        event->xkey.keycode != self->keycode_)
        return GDK_FILTER_CONTINUE;
    // The key may be let go after its modifiers: any release of it ends the press.
    if (event->type == KeyRelease) {
        self->down_ = false;
        return GDK_FILTER_CONTINUE;
    }
    // With Ctrl+Alt (12) and Num Lock on Mod2 (16), a state of 28 masks down to 12 and matches.
    if ((event->xkey.state & ~self->ignored_) != self->modifiers_)
        return GDK_FILTER_CONTINUE;
    // Repeats arrive as further presses while `down_` is set; they are swallowed without another
    // call.
    if (!self->down_) {
        self->down_ = true;
        if (self->pressed_)
            self->pressed_();
    }
    return GDK_FILTER_REMOVE;
}

} // namespace orvane
