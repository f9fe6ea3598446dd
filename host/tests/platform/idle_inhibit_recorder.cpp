// Stands in for the desktop services that take idle inhibitions: GNOME's session manager,
// org.freedesktop.ScreenSaver and the desktop portal's Inhibit, on the session bus. Like the
// real services it drops the holds of a caller that leaves the bus. Each change rewrites
// <folder>/active with one line per hold still in force ("<service> <caller> <id> <flags>")
// and appends what happened to <folder>/calls. Prints "ready" once it owns all three names.
//
//   idle-inhibit-recorder <folder>
#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

namespace {

// caller is the unique bus name of the connection that took the hold; releasing and dropping holds
// both match on it.
struct Hold {
    std::string service, caller, flags;
};

std::string folder;
// Cookies are digits and request paths start with a slash, so the two kinds of key cannot collide
// in one map.
std::map<std::string, Hold> holds; // by id: a cookie, or a portal request's object path
// Shared by the three services, so an id is not handed out twice. A session manager hold may get
// 1, a portal request then ends in r2, and the next screen saver hold gets 3.
guint next_cookie = 1;
GDBusNodeInfo* portal_request_info = nullptr;

// Call this after changing holds, since it writes the map as it stands.
void record(const std::string& line)
{
    std::ofstream(folder + "/calls", std::ios::app) << line << "\n";
    // The list is written beside the real file and renamed over it, so a reader polling active
    // sees either the old list or the new one, never half of one. The inner block closes the
    // stream first, which flushes it before the rename.
    std::string temporary = folder + "/active.new";
    {
        std::ofstream active(temporary);
        for (const auto& [id, hold] : holds)
            active << hold.service << " " << hold.caller << " " << id << " " << hold.flags << "\n";
    }
    std::rename(temporary.c_str(), (folder + "/active").c_str());
}

std::string take(const char* service, const std::string& caller, const std::string& id,
                 const std::string& flags)
{
    holds[id] = {service, caller, flags};
    record(std::string("inhibit ") + service + " " + caller + " " + id + " " + flags);
    return id;
}

// Only the caller that took a hold can release it. Any other attempt leaves the holds alone and is
// recorded as unknown-release, which lets a test notice a double or mistaken release.
void release(const char* service, const std::string& caller, const std::string& id)
{
    auto hold = holds.find(id);
    bool known = hold != holds.end() && hold->second.caller == caller;
    if (known)
        holds.erase(hold);
    record(std::string(known ? "release " : "unknown-release ") + service + " " + caller + " " + id);
}

void on_request_call(GDBusConnection*, const char* sender, const char* path, const char*, const char* method,
                     GVariant*, GDBusMethodInvocation* invocation, gpointer)
{
    // The request's object path is also the hold's id. The object stays registered after Close, so
    // a second Close is recorded as unknown-release.
    if (std::string(method) == "Close")
        release("portal", sender, path);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Serves all three objects. The interface is joined to the method because each of them has a
// method called Inhibit.
void on_call(GDBusConnection* bus, const char* sender, const char*, const char* interface, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer)
{
    std::string name = std::string(interface) + "." + method;
    if (name == "org.gnome.SessionManager.Inhibit") {
        guint flags = 0;
        // Children count from zero: the flags are the fourth argument here, but the second in the
        // portal's Inhibit.
        g_variant_get_child(parameters, 3, "u", &flags);
        guint cookie = next_cookie++;
        take("session-manager", sender, std::to_string(cookie), std::to_string(flags));
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
    }
    if (name == "org.gnome.SessionManager.Uninhibit" || name == "org.freedesktop.ScreenSaver.UnInhibit") {
        guint cookie = 0;
        g_variant_get(parameters, "(u)", &cookie);
        release(name.starts_with("org.gnome") ? "session-manager" : "screen-saver", sender,
                std::to_string(cookie));
        return g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    if (name == "org.gnome.SessionManager.RegisterClient") // GtkApplication's start-up
        return g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(o)", "/org/gnome/SessionManager/Client1"));
    if (name == "org.freedesktop.ScreenSaver.Inhibit") {
        guint cookie = next_cookie++;
        // This Inhibit carries no flags; the dash keeps four fields on every line of active.
        take("screen-saver", sender, std::to_string(cookie), "-");
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
    }
    if (name == "org.freedesktop.portal.Inhibit.Inhibit") {
        guint flags = 0;
        g_variant_get_child(parameters, 1, "u", &flags);
        std::string path = "/org/freedesktop/portal/desktop/request/r" + std::to_string(next_cookie++);
        static const GDBusInterfaceVTable request_calls{on_request_call, nullptr, nullptr, {}};
        // Registered before the reply goes out, so a client that calls Close as soon as it learns
        // the path finds an object there.
        g_dbus_connection_register_object(bus, path.c_str(), portal_request_info->interfaces[0],
                                          &request_calls, nullptr, nullptr, nullptr);
        take("portal", sender, path, std::to_string(flags));
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               name.c_str());
}

void on_owner_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, gpointer)
{
    // The &s format lends pointers into parameters, so they are valid only while it lives and must
    // not be freed.
    const char *name, *old_owner, *new_owner;
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    // An empty new owner means the name has left the bus. Names starting with a colon are the
    // unique ones that holds store; well-known names are skipped.
    if (*new_owner || name[0] != ':')
        return;
    int dropped = 0;
    // erase returns the following element, so the loop can go on after removing one.
    for (auto it = holds.begin(); it != holds.end();)
        it = it->second.caller == name ? (++dropped, holds.erase(it)) : std::next(it);
    // Connections without holds come and go on a session bus; they leave no trace in calls.
    if (dropped)
        record("gone " + std::string(name) + " " + std::to_string(dropped));
}

// main picks these interfaces by position, 0 to 2, so their order must match its table. GDBus
// checks incoming arguments against these signatures before on_call runs, which is why on_call can
// unpack them without checking types.
constexpr const char* interfaces = R"(<node>
  <interface name="org.gnome.SessionManager">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="u" direction="out"/></method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
    <method name="RegisterClient"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="u" direction="out"/></method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.portal.Inhibit">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
</node>)";

constexpr const char* request_interface = R"(<node>
  <interface name="org.freedesktop.portal.Request"><method name="Close"/></interface>
</node>)";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: idle-inhibit-recorder <folder>\n");
        return 2;
    }
    folder = argv[1];
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(interfaces, nullptr);
    portal_request_info = g_dbus_node_info_new_for_xml(request_interface, nullptr);
    static const GDBusInterfaceVTable calls{on_call, nullptr, nullptr, {}};
    // Objects and the signal subscription are in place before any name is requested, so a client
    // that sees a name owned can use it straight away.
    for (auto [path, interface] : {std::tuple{"/org/gnome/SessionManager", 0},
                                   {"/org/freedesktop/ScreenSaver", 1},
                                   {"/org/freedesktop/portal/desktop", 2}})
        g_dbus_connection_register_object(bus, path, info->interfaces[interface], &calls, nullptr, nullptr,
                                          nullptr);
    g_dbus_connection_signal_subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                       "NameOwnerChanged", "/org/freedesktop/DBus", nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed, nullptr, nullptr);
    // Creates active, with no holds in it, before "ready" is printed.
    record("started");
    for (const char* name :
         {"org.gnome.SessionManager", "org.freedesktop.ScreenSaver", "org.freedesktop.portal.Desktop"}) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr, &error);
        guint result = 0;
        if (reply)
            g_variant_get(reply, "(u)", &result), g_variant_unref(reply);
        // 1 means this connection is now the name's primary owner. A failed call leaves 0, and a
        // name held by another process gives another value; both end the program.
        if (result != 1) {
            std::fprintf(stderr, "could not own %s\n", name);
            return 1;
        }
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, and the loop below does not return, so without the flush a
    // waiting parent would not see "ready".
    std::fflush(stdout);
    // The callbacks run from this loop on this one thread, so the shared state above needs no
    // lock.
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
