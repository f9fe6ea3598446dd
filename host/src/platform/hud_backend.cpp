/*
 * Maps the forced setting and the session's abilities to a backend, without touching the display
 * itself. An empty or "auto" setting goes straight to by_session(), which prefers layer shell and
 * falls back to on_xwayland(); unusual outcomes carry a notice for the caller to print.
 */
#include "platform/hud_backend.h"

namespace orvane {
namespace {

constexpr std::string_view tag = "[hud] ";

std::string line(std::string_view text)
{
    return std::string(tag) + std::string(text);
}

HudBackendChoice on_xwayland(const DisplaySession& session, std::string_view reason)
{
    // Without an X server run_on_x11 stays false, since switching GDK to X11 would leave it no
    // display to open.
    if (!session.x_display)
        return {.backend = HudBackend::x11,
                .notices = {line(reason) + "; no XWayland either: the HUD is an ordinary window"}};
    return {.backend = HudBackend::x11,
            .run_on_x11 = true,
            .notices = {line(reason) + ": running on XWayland so that the HUD floats above other windows"}};
}

HudBackendChoice by_session(const DisplaySession& session)
{
    // The default choice is the x11 backend with no switch and no notices, which fits a session
    // already on X11.
    if (!session.wayland)
        return {};
    if (session.layer_shell)
        return {.backend = HudBackend::layer_shell, .notices = {}};
    return on_xwayland(session, "the Wayland compositor offers no layer shell");
}

} // namespace

HudBackendChoice choose_hud_backend(std::string_view forced, const DisplaySession& session)
{
    if (forced.empty() || forced == "auto")
        return by_session(session);
    if (forced == "x11")
        return session.wayland ? on_xwayland(session, "ORVANE_HUD_BACKEND=x11") : HudBackendChoice{};
    if (forced == "layer-shell") {
        if (!session.wayland)
            return {
                .notices = {line("ORVANE_HUD_BACKEND=layer-shell, but no Wayland compositor runs: the HUD "
                                 "runs on X11")}};
        // An explicit request for layer shell does not fall back to XWayland, even when x_display
        // is true.
        if (!session.layer_shell)
            return {.notices = {line("ORVANE_HUD_BACKEND=layer-shell, but the compositor offers no layer "
                                     "shell: the HUD is an ordinary window")}};
        return {.backend = HudBackend::layer_shell, .notices = {}};
    }
    // For a value such as "wayland" on a compositor with layer shell, the result is layer_shell
    // with this one notice; on XWayland it would stand before the fallback notice.
    auto choice = by_session(session);
    choice.notices.insert(
        choice.notices.begin(),
        line("ORVANE_HUD_BACKEND is neither layer-shell, x11 nor auto: choosing by the session"));
    return choice;
}

} // namespace orvane
