// A page's call as the bridge reads it ({"cmd": ..., "args": ...}), through the command registry:
// every call is answered exactly once, nothing throws out of the registry, an unknown name is
// refused naming it (as is a command the calling window may not use), and the application's commands (the
// real argument readers) only run with arguments that fit their declared types. The facilities are covered by
// one stand-in that echoes its arguments and answers through its reply; the page facilities' own argument
// reading (store names, HTTP headers and bodies) is not reached here: those touch files, D-Bus and the
// network.
#include "core/bridge_access.h"
#include "core/command_registry.h"
#include "fuzz_check.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

using orvane::Json;

bool fits_unsigned(const Json& args, const char* key, std::uint64_t max)
{
    if (!args.is_object() || !args.contains(key))
        return false;
    const Json& v = args[key];
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= max;
}

bool is_string(const Json& args, const char* key)
{
    return args.is_object() && args.contains(key) && args[key].is_string();
}

// The application's command names with the argument reading of the real handlers; the
// handlers' work itself (timers, sockets, child processes) has its own tests.
orvane::CommandRegistry commands()
{
    namespace commands = orvane::commands;
    using orvane::BridgeAnswer;
    using orvane::BridgeCall;
    orvane::CommandRegistry table;
    for (std::string_view name : {commands::show_hud, commands::hide_hud, commands::show_settings,
                                  commands::stop_poll_timer, commands::prevent_sleep, commands::allow_sleep,
                                  commands::disconnect_ws, commands::start_oauth_loopback})
        table.add_at_once(name, [](const BridgeCall&) -> BridgeAnswer { return Json(nullptr); });
    table.add_at_once(commands::start_poll_timer, [](const BridgeCall& call) -> BridgeAnswer {
        const Json& args = call.args;
        std::uint64_t ms = orvane::arg_u64(args, "intervalMs");
        FUZZ_REQUIRE(fits_unsigned(args, "intervalMs", std::numeric_limits<std::uint64_t>::max()));
        FUZZ_REQUIRE(args["intervalMs"].get<std::uint64_t>() == ms);
        return Json(nullptr);
    });
    table.add_at_once(commands::connect_ws, [](const BridgeCall& call) -> BridgeAnswer {
        const Json& args = call.args;
        std::string ip = orvane::arg_string(args, "ip");
        std::uint16_t port = orvane::arg_u16(args, "port");
        std::string code = orvane::arg_string(args, "code");
        FUZZ_REQUIRE(is_string(args, "ip") && is_string(args, "code"));
        FUZZ_REQUIRE(fits_unsigned(args, "port", 65535));
        FUZZ_REQUIRE(args["port"].get<std::uint64_t>() == port);
        return Json(nullptr);
    });
    table.add_later(commands::store_get,
                    [](BridgeCall call, orvane::LaterAnswer answer) { answer(call.args); });
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const orvane::CommandRegistry table = commands();

    auto call = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string())
        return 0;
    Json args = call.value("args", Json::object());
    std::string name = call["cmd"].get<std::string>();

    int answers = 0;
    orvane::BridgeAnswer last;
    // Either page, or a label that is no window of the application (which may call nothing).
    const Json label = call.value("window", Json("settings"));
    const std::string window = label.is_string() ? label.get<std::string>() : "settings";
    table.dispatch(orvane::BridgeCall{window, name, args}, [&](orvane::BridgeAnswer answer) {
        ++answers;
        last = std::move(answer);
    });
    FUZZ_REQUIRE(answers == 1);
    bool known = table.contains(name) && orvane::may_call(window, name);
    if (!known)
        FUZZ_REQUIRE(std::holds_alternative<orvane::BridgeError>(last));
    if (auto* error = std::get_if<orvane::BridgeError>(&last))
        FUZZ_REQUIRE(error->message.find(name) != std::string::npos);
    return 0;
}
