#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::updater {

// How to start this program again: its executable's path and its arguments, taken when the
// process starts, before an update can replace the file behind them.
struct RelaunchTarget {
    std::filesystem::path executable;
    std::vector<std::string> arguments; // argv, program name first

    static RelaunchTarget of_this_process(int argc, const char* const* argv);
};

// Replaces the running process with a fresh start of `target` (same process id, so a
// single-instance lock passes to the new image). Returns only when it could not: why.
[[nodiscard]] std::string relaunch(const RelaunchTarget& target);

} // namespace orvane::updater
