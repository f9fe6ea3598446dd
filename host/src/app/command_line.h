#pragma once

#include "windows/hud_request.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// What the command line asks for: run the application with these arguments (links of the
// application's scheme, handed to the running instance when there is one), perhaps show or hide
// the HUD of the running ride, and perhaps arrange the HUD ...
struct RunApplication {
    std::vector<std::string> arguments;
    std::optional<HudRequest> hud_request = std::nullopt;
    bool arrange = false; // --arrange
};
// ... or print this and exit with this status, without starting or contacting anything.
struct PrintAndExit {
    std::string out; // for standard output
    std::string err; // for standard error
    int status = 0;
};
using CommandLine = std::variant<RunApplication, PrintAndExit>;

// `--help`, `-h` and `--version` print and exit 0; `--toggle-hud`, `--show-hud` and `--hide-hud`
// ask for the HUD (the last one given counts); `--arrange` asks for arrange mode; any other
// argument that starts with "-" is an unknown option (status 2); everything else is passed on.
CommandLine read_command_line(const std::vector<std::string>& arguments, const std::string& version);

} // namespace orvane
