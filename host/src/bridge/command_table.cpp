/*
 * Finds a command's handler by name and returns its result as a value, either JSON or a
 * CommandError. The argument readers throw InvalidArgument from within a handler; dispatch catches
 * it and adds the command's name. Other exceptions pass through to the caller.
 */
#include "bridge/command_table.h"

#include <limits>

namespace orvane {
namespace {

// Null counts as absent, so the readers below report it as missing and not as a wrong type. The
// result refers into args and must not outlive it.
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
    return unsigned_in_range(args, key, std::numeric_limits<std::uint64_t>::max());
}

std::uint16_t arg_u16(const Json& args, std::string_view key)
{
    return static_cast<std::uint16_t>(
        unsigned_in_range(args, key, std::numeric_limits<std::uint16_t>::max()));
}

void CommandTable::add(std::string name, Handler handler)
{
    // Adding a name again replaces its handler.
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

bool CommandTable::contains(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

CommandResult CommandTable::dispatch(std::string_view name, const Json& args) const
{
    // The map's std::less<> lets a string_view be looked up without building a string.
    auto it = handlers_.find(name);
    if (it == handlers_.end())
        return CommandError{"unknown command `" + std::string(name) + "`"};
    try {
        return it->second(args);
    } catch (const InvalidArgument& e) {
        return CommandError{"invalid argument `" + e.key + "` for command `" + std::string(name) +
                            "`: " + e.reason};
    }
}

} // namespace orvane
