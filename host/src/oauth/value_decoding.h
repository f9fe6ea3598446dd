#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Form-style decoding of one query value: "+" is a space, "%" with two hex digits is that byte,
// any other "%" stays literal. The result is made valid UTF-8.
std::string decode_form_value(std::string_view value);

} // namespace orvane
