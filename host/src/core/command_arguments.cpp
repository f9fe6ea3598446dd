/*
 * Reads typed values out of a call's JSON arguments and throws InvalidArgument at the first
 * problem. Each reader goes through require for presence, then checks the type before converting,
 * so no value is coerced. The two integer readers share one range check.
 */
#include "core/command_arguments.h"

#include <limits>

namespace orvane {
namespace {

// The returned reference points into args, so it is valid only as long as args is.
const Json& require(const Json& args, std::string_view key)
{
    if (!args.is_object())
        throw InvalidArgument{std::string(key), "missing"};
    auto it = args.find(key);
    if (it == args.end() || it->is_null())
        throw InvalidArgument{std::string(key), "missing"};
    return *it;
}

std::uint64_t unsigned_in_range(const Json& args, std::string_view key, std::uint64_t max)
{
    const Json& value = require(args, key);
    // nlohmann keeps integers written without fraction or exponent apart from floats, and
    // reads non-negative ones as unsigned.
    if (!value.is_number_unsigned())
        throw InvalidArgument{std::string(key), "expected an unsigned integer"};
    auto n = value.get<std::uint64_t>();
    if (n > max)
        throw InvalidArgument{std::string(key), "out of range"};
    return n;
}

} // namespace

std::string arg_string(const Json& args, std::string_view key)
{
    const Json& value = require(args, key);
    if (!value.is_string())
        throw InvalidArgument{std::string(key), "expected a string"};
    return value.get<std::string>();
}

std::uint64_t arg_u64(const Json& args, std::string_view key)
{
    // The limit is the type's own maximum, so the range check cannot fail here; a larger literal
    // is parsed as a float and fails the type check.
    return unsigned_in_range(args, key, std::numeric_limits<std::uint64_t>::max());
}

std::uint16_t arg_u16(const Json& args, std::string_view key)
{
    // The cast loses nothing: 65535 passes and 65536 has already thrown.
    return static_cast<std::uint16_t>(
        unsigned_in_range(args, key, std::numeric_limits<std::uint16_t>::max()));
}

bool arg_bool(const Json& args, std::string_view key)
{
    const Json& value = require(args, key);
    if (!value.is_boolean())
        throw InvalidArgument{std::string(key), "expected a boolean"};
    return value.get<bool>();
}

} // namespace orvane
