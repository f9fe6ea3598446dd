#pragma once

namespace orvane {

// The host's entry: assembles the application and runs it until the process ends.
// Returns the process's exit status.
int run(int argc, char** argv);

} // namespace orvane
