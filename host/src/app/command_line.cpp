/*
 * Turns the arguments after the program name into either a request to run or a text to print with
 * an exit status. It goes over them twice, first for help and the version, then for everything
 * else. It prints nothing itself and keeps no state, so run() also uses it on the arguments of a
 * later launch.
 */
#include "app/command_line.h"

namespace orvane {
namespace {

constexpr const char* usage = R"(Usage: orvane [OPTION] [LINK...]

Shows a live indoor-cycling ride over the desktop; lives in the tray.
A link such as orvane://auth/callback?... is handed to Orvane, to the one already running if
there is one; so is --arrange.

Options:
      --arrange     show the HUD to move its groups where they hide nothing you watch
  -h, --help        show this help and exit
      --version     show the version and exit
      --toggle-hud  hide the HUD for the rest of the ride, or show it again
      --show-hud    show the HUD again during a ride
      --hide-hud    hide the HUD for the rest of the ride
The HUD options go to the Orvane already running (Orvane starts when none does); bind them to
keys in the desktop's keyboard settings.

Environment:
  ORVANE_API_BASE_URL, ORVANE_WEB_BASE_URL   the service's base URLs (HTTPS, or HTTP on loopback)
  ORVANE_HUD_BACKEND=x11|layer-shell         how the HUD floats on a Wayland desktop
  ORVANE_DEBUG_PAGES=1                       page consoles and bridge calls on standard error
)";

} // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments, const std::string& version)
{
    // A pass of its own, so that help or the version wins over a mistake before it: "--bogus
    // --help" gives the usage with status 0, not 2.
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return PrintAndExit{usage, "", 0};
        if (argument == "--version")
            return PrintAndExit{"Orvane " + version + "\n", "", 0};
    }
    RunApplication run;
    for (const auto& argument : arguments) {
        // The known options have to be matched before the "-" test, which would refuse them. A
        // lone "-" is refused too, while an empty argument is passed on.
        if (argument == "--arrange")
            run.arrange = true;
        else if (auto request = hud_request_of_option(argument))
            run.hud_request = request;
        else if (argument.starts_with("-"))
            return PrintAndExit{
                "", "orvane: unknown option '" + argument + "'\nTry 'orvane --help' for more information.\n",
                2};
        else
            run.arguments.push_back(argument);
    }
    return run;
}

} // namespace orvane
