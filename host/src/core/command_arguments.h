#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

using Json = nlohmann::json;

// Thrown by the argument readers; the command registry turns it into the invalid-argument error,
// naming the key and the command, and runs nothing more of the call.
struct InvalidArgument {
    std::string key;
    std::string reason;
};

// Argument readers: a missing key, null, or a value of the wrong type throws InvalidArgument.
// Integers are accepted only from JSON numbers written as integers within the type's range.
std::string arg_string(const Json& args, std::string_view key);
std::uint64_t arg_u64(const Json& args, std::string_view key);
std::uint16_t arg_u16(const Json& args, std::string_view key);
bool arg_bool(const Json& args, std::string_view key);

} // namespace orvane
