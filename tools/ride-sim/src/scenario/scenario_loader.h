#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scenario/scenario.h"

namespace ridesim {

// A scenario file that cannot be played; what() reads "FILE:LINE: what is wrong".
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads and checks a scenario file.
Scenario loadScenarioFile(const std::filesystem::path& path);
// Checks scenario text; `file` names it in error messages.
Scenario parseScenario(std::string_view text, const std::string& file);

// A scenario argument is either a path or the name of a file in the packaged scenario folder.
std::filesystem::path resolveScenarioPath(const std::string& nameOrPath);

} // namespace ridesim
