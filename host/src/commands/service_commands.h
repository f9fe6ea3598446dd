#pragma once

#include "lib/command_table.h"
#include "lib/event_emitter.h"
#include "lib/host_state.h"
#include "lib/runtime.h"

namespace orvane {

// Registers the commands backed by the host services: the poll timer, the sleep guard, the
// LAN trainer link and the sign-in loopback receiver. Their events go to `emitter`.
void add_service_commands(CommandTable& table, HostState& state, Runtime& runtime, EventEmitter& emitter);

} // namespace orvane
