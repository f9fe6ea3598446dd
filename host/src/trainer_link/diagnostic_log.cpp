/*
 * Replaces control characters in a diagnostic line and writes it straight to the standard error
 * descriptor.
 */
#include "trainer_link/diagnostic_log.h"

#include <unistd.h>

#include <string>

namespace orvane {

std::string one_line(std::string_view line)
{
    std::string text(line);
    // The cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

void log_to_stderr(std::string_view line)
{
    std::string text = one_line(line);
    text += '\n';
    std::string_view rest(text);
    while (!rest.empty()) {
        ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace orvane
