#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace orvane {

using Json = nlohmann::json;

// A call the bridge rejects: the page receives `message` as the error string.
struct CommandError {
    std::string message;
    bool operator==(const CommandError&) const = default;
};

using CommandResult = std::variant<Json, CommandError>;

// Thrown by the argument readers; dispatch turns it into the invalid-argument error,
// naming the key and the command. Never escapes `CommandTable::dispatch`.
struct InvalidArgument {
    std::string key;
    std::string reason;
};

// Argument readers: a missing key, null, or a value of the wrong type throws InvalidArgument.
// Integers are accepted only from JSON numbers written as integers within the type's range.
std::string arg_string(const Json& args, std::string_view key);
std::uint64_t arg_u64(const Json& args, std::string_view key);
std::uint16_t arg_u16(const Json& args, std::string_view key);

// The application's own commands, by name. Every handler runs on the main thread and
// answers exactly once; a handler that starts background work returns once it has started.
class CommandTable {
public:
    using Handler = std::function<CommandResult(const Json& args)>;

    void add(std::string name, Handler handler);
    bool contains(std::string_view name) const;

    // Runs the named command. Unknown names and bad arguments are rejected without
    // running anything.
    CommandResult dispatch(std::string_view name, const Json& args) const;

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace orvane
