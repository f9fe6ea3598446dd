#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Turns bytes into valid UTF-8 text: each invalid sequence (its longest valid-looking prefix,
// or a single byte) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

} // namespace orvane
