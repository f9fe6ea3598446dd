/*
 * Writes straight to the descriptor, without stdio buffering.
 */
#include "trainer_link/diagnostic_log.h"

#include <unistd.h>

#include <string>

namespace orvane {

void log_to_stderr(std::string_view line)
{
    std::string text(line);
    text += '\n';
    std::string_view rest(text);
    while (!rest.empty()) {
        ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        // A short write continues with the remainder; an error drops it.
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace orvane
