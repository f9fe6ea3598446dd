#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Turns bytes into valid UTF-8 text: each invalid sequence (its longest valid-looking prefix,
// or a single byte) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Form-style decoding of one query value: "+" is a space, "%" with two hex digits is that byte,
// any other "%" stays literal. The result is made valid UTF-8.
std::string decode_form_value(std::string_view value);

} // namespace orvane
