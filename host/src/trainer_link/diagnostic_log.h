#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// Where a service writes its one-line diagnostics ("[tag] …"). Never given a token or a
// pairing code.
using LogLine = std::function<void(std::string_view line)>;

// The line with every control character (a newline above all) shown as '?', so that text a
// peer or page chose cannot start a line of its own in the log.
std::string one_line(std::string_view line);

// Writes the line, made one line, and a newline to the standard error stream in one piece, so that lines of
// concurrent services never interleave.
void log_to_stderr(std::string_view line);

} // namespace orvane
