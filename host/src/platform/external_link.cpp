/*
 * Matches an address against four case-sensitive prefixes and requires something after the prefix.
 */
#include "platform/external_link.h"

#include <array>

namespace orvane {

bool opens_in_default_handler(std::string_view address)
{
    static constexpr std::array<std::string_view, 4> prefixes{"http://", "https://", "mailto:", "tel:"};
    // The explicit length 3 keeps the leading NUL in the set of refused characters; without it the
    // set would be empty.
    for (auto prefix : prefixes)
        if (address.size() > prefix.size() && address.starts_with(prefix))
            return address.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
    return false;
}

} // namespace orvane
