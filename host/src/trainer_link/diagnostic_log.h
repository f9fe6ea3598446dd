#pragma once

#include <functional>
#include <string_view>

namespace orvane {

// Where a service writes its one-line diagnostics ("[tag] …"). Never given a token or a
// pairing code.
using LogLine = std::function<void(std::string_view line)>;

// Writes the line and a newline to the standard error stream in one piece, so that lines of
// concurrent services never interleave.
void log_to_stderr(std::string_view line);

} // namespace orvane
