#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The first frame of a LAN link: {"code":<code>,"type":"auth"}, compact, JSON-escaped.
std::string pairing_message(std::string_view code);

} // namespace orvane
