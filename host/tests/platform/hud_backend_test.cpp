/*
 * Checks choose_hud_backend as a decision table over a forced setting and what the display session
 * offers. Each Case becomes one test, which compares the chosen backend, whether to run on
 * XWayland, and the exact messages for the user. The rows combine four sample sessions with the
 * accepted settings and an unknown one.
 */
#include "platform/hud_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

constexpr DisplaySession x11_session{.x_display = true};
// x_display beside wayland means XWayland is there to fall back to. Designated initializers must
// keep the order in which DisplaySession declares its members.
constexpr DisplaySession sway_like{.wayland = true, .layer_shell = true, .x_display = true};
constexpr DisplaySession no_layer_shell{.wayland = true, .layer_shell = false, .x_display = true};
// Differs from no_layer_shell only in x_display, which turns run_on_x11 from true to false and
// changes the notice.
constexpr DisplaySession no_layer_shell_no_x{.wayland = true};

struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Empty and "auto" both leave the choice to the session.
    std::string forced;
    DisplaySession session;
    HudBackend backend;
    // True only where a Wayland session is moved to XWayland. On a plain X11 session it stays
    // false although the backend is x11.
    bool run_on_x11;
    // Compared in order: an unknown setting gives its own notice first, then the fallback's.
    std::vector<std::string> notices;
};

class HudBackendChoiceTest : public testing::TestWithParam<Case> {};

TEST_P(HudBackendChoiceTest, PicksTheRealisationAndSaysWhyOnce)
{
    const Case& c = GetParam();
    const auto choice = choose_hud_backend(c.forced, c.session);
    EXPECT_EQ(choice.backend, c.backend);
    EXPECT_EQ(choice.run_on_x11, c.run_on_x11);
    EXPECT_EQ(choice.notices, c.notices);
}

const std::string fallback =
    "[hud] the Wayland compositor offers no layer shell: running on XWayland so that "
    "the HUD floats above other windows";

INSTANTIATE_TEST_SUITE_P(
    Sessions, HudBackendChoiceTest,
    testing::Values(
        Case{"X11ChangesNothing", "", x11_session, HudBackend::x11, false, {}},
        Case{"WaylandWithLayerShell", "", sway_like, HudBackend::layer_shell, false, {}},
        Case{"AutoIsTheDefault", "auto", sway_like, HudBackend::layer_shell, false, {}},
        Case{"WaylandWithoutLayerShellFallsBackToXWayland",
             "",
             no_layer_shell,
             HudBackend::x11,
             true,
             {fallback}},
        Case{
            "NoXWaylandToFallBackTo",
            "",
            no_layer_shell_no_x,
            HudBackend::x11,
            false,
            {"[hud] the Wayland compositor offers no layer shell; no XWayland either: the HUD is an ordinary "
             "window"}},
        Case{
            "ForcedX11OnALayerShellCompositor",
            "x11",
            sway_like,
            HudBackend::x11,
            true,
            {"[hud] ORVANE_HUD_BACKEND=x11: running on XWayland so that the HUD floats above other windows"}},
        Case{"ForcedX11OnX11IsQuiet", "x11", x11_session, HudBackend::x11, false, {}},
        Case{
            "ForcedLayerShellWhereItIsOffered", "layer-shell", sway_like, HudBackend::layer_shell, false, {}},
        Case{"ForcedLayerShellWithoutIt",
             "layer-shell",
             no_layer_shell,
             HudBackend::x11,
             false,
             {"[hud] ORVANE_HUD_BACKEND=layer-shell, but the compositor offers no layer shell: the HUD is an "
              "ordinary window"}},
        Case{"ForcedLayerShellOnX11",
             "layer-shell",
             x11_session,
             HudBackend::x11,
             false,
             {"[hud] ORVANE_HUD_BACKEND=layer-shell, but no Wayland compositor runs: the HUD runs on X11"}},
        Case{"UnknownValueDecidesBySession",
             "wayland",
             no_layer_shell,
             HudBackend::x11,
             true,
             {"[hud] ORVANE_HUD_BACKEND is neither layer-shell, x11 nor auto: choosing by the session",
              fallback}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvane
