#include "platform/gtk/test_bridge_action.h"

namespace orvane {

// The shipped program: no bridge calls from the session bus, whatever the environment says.
void add_test_bridge_action(GApplication*, const BridgeHandler&) {}

} // namespace orvane
