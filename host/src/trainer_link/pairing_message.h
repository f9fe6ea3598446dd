#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The first frame of a trainer link: {"code":<code>,"type":"auth"}, compact, JSON-escaped.
std::string pairing_message(std::string_view code);

} // namespace orvane
