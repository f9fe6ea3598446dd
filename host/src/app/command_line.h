#pragma once

#include <string>
#include <variant>
#include <vector>

namespace orvane {

// What the command line asks for: run the application with these arguments (links of the
// application's scheme, handed to the running instance when there is one), arranging the HUD
// when asked to ...
struct RunApplication {
    std::vector<std::string> arguments;
    bool arrange = false; // --arrange
};
// ... or print this and exit with this status, without starting or contacting anything.
struct PrintAndExit {
    std::string out; // for standard output
    std::string err; // for standard error
    int status = 0;
};
using CommandLine = std::variant<RunApplication, PrintAndExit>;

// `--help`, `-h` and `--version` print and exit 0; `--arrange` asks for arrange mode; any other
// argument that starts with "-" is an unknown option (status 2); everything else is passed on.
CommandLine read_command_line(const std::vector<std::string>& arguments, const std::string& version);

} // namespace orvane
