#pragma once

#include "platform/display.h"
#include "platform/idle_inhibition.h"
#include "platform/rect.h"
#include "platform/window_options.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvane {

// The application shell as the host sees it: windows with web views, known by label, and the
// displays. Every window operation looks the window up when it runs and does nothing when the
// label is unknown. Call these on the main thread only, except `post`.
class Shell {
  public:
    virtual ~Shell() = default;

    // Creates the window and loads its page. False when creation failed or the label is taken.
    virtual bool create_window(const WindowOptions& options) = 0;
    virtual bool has_window(std::string_view label) const = 0;

    virtual void show(std::string_view label) = 0;
    virtual void hide(std::string_view label) = 0;
    virtual void focus(std::string_view label) = 0;
    virtual void set_size(std::string_view label, double width, double height) = 0;
    virtual void set_position(std::string_view label, double x, double y) = 0;
    // Puts an overlay window on the named display (see Display::name): on layer shell the surface
    // moves to that output, the primary one when no display has the name. Other windows go where
    // set_position puts them and ignore this.
    virtual void set_display(std::string_view label, std::string_view display) = 0;
    // Lets clicks and scrolling pass through the window to whatever lies below.
    virtual void set_ignore_mouse(std::string_view label, bool ignore) = 0;
    // Lets the pointer reach the window only inside `boxes`; everywhere else clicks and scrolling
    // pass through to whatever lies below. No boxes: nowhere, as set_ignore_mouse(label, true).
    virtual void set_input_region(std::string_view label, std::span<const Rect> boxes) = 0;
    // While on, the window may have the keyboard: a layer-shell surface once the user clicks it,
    // an X11 overlay once the user presses on it. Switched off, it lets the keyboard go (back to
    // the window that had it) and never takes it.
    virtual void set_keyboard_interactive(std::string_view label, bool on) = 0;
    // Where the window's page draws (an overlay's groups). An overlay that cannot be transparent
    // (X11 without a compositing manager) shows only this area, on an opaque surface.
    virtual void set_drawn_area(std::string_view label, std::span<const Rect> boxes) = 0;
    // Keeps the window above all others, full-screen windows included, on every workspace.
    virtual void float_above_others(std::string_view label) = 0;
    // Runs a script in the window's page, if the page is the application's own.
    virtual void run_script(std::string_view label, std::string_view script) = 0;
    // Delivers a named event to the page's listeners; payload is any JSON value.
    virtual void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) = 0;
    // Delivers a payload that is already JSON text without reading it; the page drops text that
    // is not JSON.
    virtual void emit_text_to(std::string_view label, std::string_view event, std::string_view json_text) = 0;
    // The same, then `taken` once the page has run the delivery (or it went nowhere), so that a
    // sender can hold back what the page has not caught up with. This default calls it at once.
    virtual void emit_text_then(std::string_view label, std::string_view event, std::string_view json_text,
                                std::function<void()> taken)
    {
        emit_text_to(label, event, json_text);
        taken();
    }

    // Keeps the desktop's screen from blanking or locking and the machine from suspending
    // while the returned hold lives.
    virtual std::unique_ptr<IdleInhibition> inhibit_idle(std::string_view reason) = 0;

    virtual std::optional<Display> primary_display() const = 0;
    virtual std::vector<Display> displays() const = 0;
    // Calls `listener` on the main thread, later, whenever a display is connected or disconnected.
    virtual void on_displays_changed(std::function<void()> listener) = 0;

    // An action of the application that the desktop can reach by name on the session bus
    // (org.gtk.Actions), as its keyboard settings do; `activate` runs on the main thread.
    virtual void add_action(std::string_view name, std::function<void()> activate) = 0;

    // Runs `task` on the main thread, later. Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
};

} // namespace orvane
