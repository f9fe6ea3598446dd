#pragma once

#include "core/bridge_call.h"

#include <gio/gio.h>

namespace orvane {

// End-to-end tests only, in the program orvane-test-bridge (test_bridge_action.cpp); the
// shipped program links the empty no_test_bridge_action.cpp instead. With ORVANE_TEST_BRIDGE=1
// in the environment at launch, the application gets the action "test-bridge-call", reachable
// on the session bus (org.gtk.Actions.Activate) by processes of the same user and never from a
// page: its string parameter is a JSON object {"window", "cmd", "args"} handed to the bridge as
// if that window's page had made the call. Each answer is written to standard error as one
// "[test-bridge] <cmd>: ok|error" line. Without the variable nothing is added.
void add_test_bridge_action(GApplication* app, const BridgeHandler& bridge);

} // namespace orvane
