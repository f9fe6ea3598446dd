#pragma once

#include <string_view>

namespace orvane {

// Whether a link that a page wants to open in a new window goes to the user's default
// handler: web, mail and phone addresses only.
bool opens_in_default_handler(std::string_view address);

} // namespace orvane
