/*
 * Turns a string sent to a GApplication action into a bridge call and logs how it ended.
 * on_activate splits the text into header and payload, checks the header's shape, and passes the
 * call on with a callback that reports the answer's kind, not its content.
 */
#include "platform/gtk/test_bridge_action.h"

#include "platform/gtk/gobject_ptr.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace orvane {
namespace {

bool enabled()
{
    const char* value = g_getenv("ORVANE_TEST_BRIDGE");
    return value && std::string_view(value) == "1";
}

void on_activate(GSimpleAction*, GVariant* parameter, gpointer bridge_pointer)
{
    const auto& bridge = *static_cast<const BridgeHandler*>(bridge_pointer);
    // Written as a page writes a call, with the calling window's label in the header.
    const auto [header, payload] = split_call_text(g_variant_get_string(parameter, nullptr));
    // With exceptions off, bad JSON yields a discarded value, which fails the is_object check
    // below.
    auto call = nlohmann::json::parse(header, nullptr, false);
    // A missing key falls back to null, so it is rejected just like one of the wrong type.
    if (!call.is_object() || !call.value("window", nlohmann::json()).is_string() ||
        !call.value("cmd", nlohmann::json()).is_string()) {
        std::fprintf(stderr, "[test-bridge] malformed call\n");
        return;
    }
    std::string command = call["cmd"];
    try {
        bridge(BridgeCall{call["window"], command, call.value("args", nlohmann::json::object()),
                          std::string(payload)},
               [command](BridgeAnswer answer) {
                   std::fprintf(stderr, "[test-bridge] %s: %s\n", command.c_str(),
                                std::holds_alternative<BridgeError>(answer) ? "error" : "ok");
               });
    } catch (const std::exception&) {
        std::fprintf(stderr, "[test-bridge] %s: error\n", command.c_str());
    }
}

} // namespace

void add_test_bridge_action(GApplication* app, const BridgeHandler& bridge)
{
    if (!enabled() || !bridge)
        return;
    auto action = adopt(g_simple_action_new("test-bridge-call", G_VARIANT_TYPE_STRING));
    // Only the address is stored, so the bridge handler must outlive the action.
    g_signal_connect(action.get(), "activate", G_CALLBACK(on_activate), const_cast<BridgeHandler*>(&bridge));
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
    std::fprintf(stderr, "[test-bridge] enabled: bridge calls are accepted on the session bus\n");
}

} // namespace orvane
