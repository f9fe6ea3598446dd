#include "services/service_commands.h"

#include "services/poll_timer.h"
#include "services/sleep_guard.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace orvane {
namespace {

// Longer periods would overflow the clock; a century is "once" for any running host.
constexpr std::uint64_t longest_period_ms = 100ULL * 366 * 24 * 3600 * 1000;

// A sign-in's state carries at least 128 random bits (22 characters of base64url).
constexpr std::size_t min_state_length = 22;
constexpr std::size_t max_state_length = 256;

} // namespace

void add_service_commands(CommandRegistry& registry, HostState& state, Runtime& runtime,
                          EventEmitter& emitter, ServiceOptions options)
{
    registry.add_at_once(commands::start_poll_timer,
                         [&state, &runtime, &emitter](const BridgeCall& call) -> BridgeAnswer {
                             std::uint64_t ms = std::min(arg_u64(call.args, "intervalMs"), longest_period_ms);
                             // The old task is dropped (and so silenced) before the new one starts, so none
                             // of its ticks can follow the new task's first. Commands run one at a time;
                             // `replace` still drops anything a concurrent caller might have stored
                             // meanwhile.
                             state.poll_timer.take().reset();
                             state.poll_timer
                                 .replace(std::make_unique<PollTimer>(
                                     runtime.executor(), emitter, call.window, std::chrono::milliseconds(ms)))
                                 .reset();
                             return Json(nullptr);
                         });
    registry.add_at_once(commands::stop_poll_timer, [&state](const BridgeCall&) -> BridgeAnswer {
        state.poll_timer.take().reset();
        return Json(nullptr);
    });

    registry.add_at_once(commands::prevent_sleep,
                         [&state, command = options.sleep_guard_command,
                          inhibit_idle = options.inhibit_idle](const BridgeCall&) -> BridgeAnswer {
                             state.sleep_guard.with([&](std::optional<std::unique_ptr<TaskHandle>>& held) {
                                 if (held)
                                     return;
                                 auto guard = std::make_unique<SleepGuard>();
                                 guard->process = SleepGuardProcess::spawn(command);
                                 if (inhibit_idle)
                                     guard->idle = inhibit_idle();
                                 // Where neither could be had, the next call tries again.
                                 if (guard->process || guard->idle)
                                     held = std::move(guard);
                             });
                             return Json(nullptr);
                         });
    registry.add_at_once(commands::allow_sleep, [&state](const BridgeCall&) -> BridgeAnswer {
        state.sleep_guard.take().reset();
        return Json(nullptr);
    });

    registry.add_at_once(
        commands::connect_ws,
        [&state, &runtime, &emitter, link = options.link](const BridgeCall& call) -> BridgeAnswer {
            LinkTarget target;
            target.ip = arg_string(call.args, "ip");
            target.port = arg_u16(call.args, "port");
            target.code = arg_string(call.args, "code");
            link.log("[connect_ws] invoked ip=" + target.ip + " port=" + std::to_string(target.port));
            if (auto prior = state.trainer_link.take()) {
                link.log("[connect_ws] aborting prior handle");
                prior.reset();
            }
            // As for the timer: the old link is silent before the new one says "connecting".
            state.trainer_link
                .replace(std::make_unique<TrainerLink>(runtime.executor(), emitter, call.window,
                                                       std::move(target), link))
                .reset();
            return Json(nullptr);
        });
    registry.add_at_once(commands::disconnect_ws, [&state](const BridgeCall&) -> BridgeAnswer {
        state.trainer_link.take().reset();
        return Json(nullptr);
    });

    registry.add_at_once(
        commands::start_oauth_loopback,
        [&state, &runtime, &emitter, receiver = options.receiver](const BridgeCall& call) -> BridgeAnswer {
            // The sign-in's random value, which the service sends back with the tokens.
            std::string sign_in_state = arg_string(call.args, "state");
            if (sign_in_state.size() < min_state_length || sign_in_state.size() > max_state_length)
                throw InvalidArgument{"state", "expected 22 to 256 characters"};
            // One sign-in at a time: the previous receiver stops listening first.
            state.sign_in.take().reset();
            auto started = SignInReceiver::start(runtime.executor(), emitter, call.window,
                                                 std::move(sign_in_state), receiver);
            if (auto* failure = std::get_if<std::string>(&started))
                return BridgeError{*failure};
            auto& listening = std::get<std::unique_ptr<SignInReceiver>>(started);
            const std::uint16_t port = listening->port();
            state.sign_in.replace(std::move(listening)).reset();
            return Json(port);
        });
}

} // namespace orvane
