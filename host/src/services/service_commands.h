#pragma once

#include "core/command_registry.h"
#include "core/event_emitter.h"
#include "core/host_state.h"
#include "core/runtime.h"
#include "oauth/loopback_receiver.h"
#include "platform/idle_inhibition.h"
#include "trainer_link/trainer_link.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// What the services can be tuned with; the defaults are the product's.
struct ServiceOptions {
    LinkOptions link; // its log also receives the "[connect_ws]" lines of the commands
    ReceiverOptions receiver;
    // The program that keeps the machine awake while it runs (argv[0] is looked up on PATH).
    std::vector<std::string> sleep_guard_command{"systemd-inhibit", "--what=idle:sleep",
                                                 "--who=Orvane",    "--why=Ride in progress",
                                                 "sleep",           "infinity"};
    // The desktop's own idle inhibitions, held with the sleep guard's child (none when empty).
    std::function<std::unique_ptr<IdleInhibition>()> inhibit_idle;
};

// Registers the commands backed by the host services: the poll timer, the sleep guard, the
// trainer link and the sign-in loopback receiver. Their events go through `emitter` to the
// window whose call started them.
void add_service_commands(CommandRegistry& registry, HostState& state, Runtime& runtime,
                          EventEmitter& emitter, ServiceOptions options = {});

} // namespace orvane
