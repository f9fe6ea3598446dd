/*
 * Keeps one accelerator bound through the mechanism given to `start` and remembers the outcome of
 * the latest bind. `choose` swaps the accelerator, hands its name to the store and publishes; a
 * mechanism that answers late updates the same outcome through its listener and publishes too. The
 * event sent to the settings window carries the same JSON that `state` returns to callers.
 */
#include "shortcut/hud_shortcut.h"

#include "bridge_contract.h"

#include <cstdio>

namespace orvane {
namespace {

constexpr const char* bind_command = "orvane --toggle-hud";

const char* outcome_name(GlobalShortcut::Outcome outcome)
{
    switch (outcome) {
    case GlobalShortcut::Outcome::active:
        return "active";
    case GlobalShortcut::Outcome::taken:
        return "taken";
    case GlobalShortcut::Outcome::unavailable:
        break;
    }
    return "unavailable";
}

} // namespace

// The placeholder mechanism lets the other methods use `way_` without a null check. The
// dereference requires that the default text passes parse_accelerator.
HudShortcut::HudShortcut(EventEmitter& emitter, GlobalShortcut::Pressed pressed, Store store)
    : way_(std::make_unique<NoGlobalShortcut>()), emitter_(emitter), pressed_(std::move(pressed)),
      store_(std::move(store)), accelerator_(*parse_accelerator(default_hud_shortcut))
{
}

void HudShortcut::start(std::unique_ptr<GlobalShortcut> way, const nlohmann::json& stored)
{
    way_->unbind();
    // The listener goes in before the bind below, so an answer to that bind finds it in place. It
    // captures `this`.
    way_ = std::move(way);
    // The portal answers later: what it says is the state from then on.
    way_->on_outcome([this](GlobalShortcut::Outcome outcome) {
        outcome_ = outcome;
        publish();
    });
    if (stored.is_string())
        if (auto accelerator = parse_accelerator(stored.get<std::string>()))
            accelerator_ = *accelerator;
    outcome_ = way_->bind(accelerator_, pressed_);
    if (outcome_ == GlobalShortcut::Outcome::taken)
        std::fprintf(stderr, "[shortcut] %s is held by another program\n",
                     accelerator_label(accelerator_).c_str());
}

std::optional<ShortcutRefused> HudShortcut::choose(std::string_view text)
{
    auto accelerator = parse_accelerator(text);
    if (!accelerator)
        return ShortcutRefused{
            "A shortcut needs Ctrl, Alt or Super with its key (a function key may stand alone)."};
    // Only an active shortcut is left alone; choosing the same one again while it is taken or
    // unavailable retries the bind.
    if (*accelerator == accelerator_ && outcome_ == GlobalShortcut::Outcome::active)
        return std::nullopt;
    const auto outcome = way_->bind(*accelerator, pressed_);
    // By contract a bind gives up the key held before, so after a refusal the old one has to be
    // bound again.
    if (outcome == GlobalShortcut::Outcome::taken) {
        // The one before stays held.
        outcome_ = way_->bind(accelerator_, pressed_);
        return ShortcutRefused{accelerator_label(*accelerator) +
                               " is held by another program. Choose another."};
    }
    // An unavailable outcome is no refusal: the choice is kept and stored although nothing holds
    // it now.
    accelerator_ = *accelerator;
    outcome_ = outcome;
    if (store_)
        store_(accelerator_name(accelerator_));
    publish();
    return std::nullopt;
}

nlohmann::json HudShortcut::state() const
{
    return {{"accelerator", accelerator_name(accelerator_)},
            {"label", accelerator_label(accelerator_)},
            {"mechanism", std::string(way_->mechanism())},
            {"state", outcome_name(outcome_)},
            {"command", bind_command}};
}

void HudShortcut::publish()
{
    emitter_.emit_to(windows::settings, events::hud_shortcut_change, state());
}

} // namespace orvane
