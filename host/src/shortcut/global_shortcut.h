#pragma once

#include "shortcut/accelerator.h"

#include <functional>
#include <string_view>

namespace orvane {

// How the desktop is asked for one global shortcut.
class GlobalShortcut {
  public:
    enum class Outcome { active, taken, unavailable };
    using Pressed = std::function<void()>;

    virtual ~GlobalShortcut() = default;
    // "portal", "x11" or "none", as the settings window names it.
    virtual std::string_view mechanism() const = 0;
    // Holds `accelerator` (instead of any held before); `pressed` runs on the main loop at each
    // press. `taken`: another program holds the key.
    virtual Outcome bind(const Accelerator& accelerator, Pressed pressed) = 0;
    virtual void unbind() = 0;
    // A way that learns the outcome of a bind later (the desktop asked the rider) reports it here.
    virtual void on_outcome(std::function<void(Outcome)>) {}
};

// Where no mechanism exists: nothing is ever held.
class NoGlobalShortcut final : public GlobalShortcut {
  public:
    std::string_view mechanism() const override { return "none"; }
    Outcome bind(const Accelerator&, Pressed) override { return Outcome::unavailable; }
    void unbind() override {}
};

} // namespace orvane
