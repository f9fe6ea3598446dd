/*
 * Holds the shortcut through the desktop portal on the session bus, asynchronously once the
 * initial probe is done. `bind` records the trigger and the handler, then opens a session if there
 * is none; the answer to CreateSession leads on to BindShortcuts, whose answer goes to the outcome
 * listener. Answers and key presses both arrive as D-Bus signals in `on_signal`. All requests
 * share one response subscription and one pending handler, so a new request replaces the wait for
 * the one before.
 */
#include "shortcut/portal_global_shortcut.h"

#include <gdk/gdk.h>

#include <cstdio>

namespace orvane {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* shortcuts_interface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* shortcut_id = "toggle-hud";
constexpr int probe_timeout_ms = 2000;

// The path of a request's object, known before the call so that its answer cannot be missed:
// /org/freedesktop/portal/desktop/request/<unique name, without ':' and with '.' as '_'>/<token>.
std::string request_path(GDBusConnection* bus, const std::string& token)
{
    // For the unique name ":1.42" and the token "orvane1" the path ends in /request/1_42/orvane1.
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender.front() == ':')
        sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(portal_path) + "/request/" + sender + "/" + token;
}

} // namespace

std::unique_ptr<PortalGlobalShortcut> PortalGlobalShortcut::on_session_bus()
{
    // This reference is released if the probe fails; otherwise it passes to the new object, whose
    // destructor drops it.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return nullptr;
    GError* error = nullptr;
    // Being able to read the version property shows that the portal offers the interface; the
    // value itself is not used. The call blocks its caller for up to two seconds, and a timeout
    // counts as no portal.
    GVariant* version = g_dbus_connection_call_sync(
        bus, portal_name, portal_path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", shortcuts_interface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        probe_timeout_ms, nullptr, &error);
    if (!version) {
        g_clear_error(&error);
        g_object_unref(bus);
        return nullptr;
    }
    g_variant_unref(version);
    return std::unique_ptr<PortalGlobalShortcut>(new PortalGlobalShortcut(bus));
}

PortalGlobalShortcut::PortalGlobalShortcut(GDBusConnection* bus) : bus_(bus)
{
    // One subscription serves every session this object opens; `on_signal` sorts out which presses
    // belong to the current one.
    activated_subscription_ =
        g_dbus_connection_signal_subscribe(bus_, portal_name, shortcuts_interface, "Activated", portal_path,
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
}

PortalGlobalShortcut::~PortalGlobalShortcut()
{
    // Closing the session still needs the bus, so it comes first. Both subscriptions carry a raw
    // `this` and must be gone before the object is.
    unbind();
    if (response_subscription_)
        g_dbus_connection_signal_unsubscribe(bus_, response_subscription_);
    g_dbus_connection_signal_unsubscribe(bus_, activated_subscription_);
    g_object_unref(bus_);
}

// Writes an accelerator in the portal's trigger syntax: <Control><Alt>h becomes "CTRL+ALT+h". The
// key is lowered because Shift is written as a modifier of its own.
std::string PortalGlobalShortcut::trigger_of(const Accelerator& a)
{
    std::string trigger;
    if (a.modifiers & GDK_CONTROL_MASK)
        trigger += "CTRL+";
    if (a.modifiers & GDK_MOD1_MASK)
        trigger += "ALT+";
    if (a.modifiers & GDK_SHIFT_MASK)
        trigger += "SHIFT+";
    if (a.modifiers & GDK_SUPER_MASK)
        trigger += "LOGO+";
    const char* name = gdk_keyval_name(gdk_keyval_to_lower(a.keyval));
    return trigger + (name ? name : "");
}

// The returned `active` is provisional, since the desktop has not answered yet. The real result
// comes later through `report`, and this method never returns `taken`.
GlobalShortcut::Outcome PortalGlobalShortcut::bind(const Accelerator& accelerator, Pressed pressed)
{
    trigger_ = trigger_of(accelerator);
    pressed_ = std::move(pressed);
    // The session comes first; its answer binds the shortcut.
    if (session_.empty())
        create_session();
    else
        bind_shortcuts();
    return Outcome::active;
}

void PortalGlobalShortcut::unbind()
{
    // Cleared even when no session is open, so that no later press reaches the old handler.
    pressed_ = nullptr;
    if (session_.empty())
        return;
    // Close is sent without waiting for a reply. Clearing `session_` at once makes late presses
    // from the old session fail the comparison in `on_signal`, and makes the next bind open a new
    // session.
    g_dbus_connection_call(bus_, portal_name, session_.c_str(), "org.freedesktop.portal.Session", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    session_.clear();
}

// Sends a portal call whose outcome arrives as a Response signal on a request object, not in the
// method reply, which is ignored. `token` must be the handle_token inside `parameters`, because
// the subscribed path is derived from it. The call consumes `parameters` when it is floating, as
// g_variant_new returns it.
std::string PortalGlobalShortcut::request(const char* method, GVariant* parameters, const std::string& token,
                                          void (*on_response)(PortalGlobalShortcut&, guint32, GVariant*))
{
    const std::string path = request_path(bus_, token);
    if (response_subscription_)
        g_dbus_connection_signal_unsubscribe(bus_, response_subscription_);
    pending_response_ = on_response;
    response_subscription_ = g_dbus_connection_signal_subscribe(
        bus_, portal_name, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    g_dbus_connection_call(bus_, portal_name, portal_path, shortcuts_interface, method, parameters, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    return path;
}

void PortalGlobalShortcut::create_session()
{
    // A bind made while the session is still being created needs no second request: `trigger_`
    // already holds the newer key, and the pending answer binds that one.
    if (creating_)
        return;
    creating_ = true;
    const std::string token = "orvane" + std::to_string(++next_token_);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(token.c_str()));
    request("CreateSession", g_variant_new("(a{sv})", &options), token,
            [](PortalGlobalShortcut& self, guint32 response, GVariant* results) {
                self.creating_ = false;
                const gchar* session = nullptr;
                // Response 0 means success. "&s" borrows the string from `results`, which is why
                // the handle is copied into `session_` before the handler returns.
                if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &session) ||
                    !g_variant_is_object_path(session)) {
                    self.report(Outcome::unavailable);
                    return;
                }
                self.session_ = session;
                self.bind_shortcuts();
            });
}

// Needs an open session, and reads `trigger_` at the time of the call, so the latest accelerator
// is the one requested.
void PortalGlobalShortcut::bind_shortcuts()
{
    const std::string token = "orvane" + std::to_string(++next_token_);
    GVariantBuilder shortcut;
    g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string("Show or hide the HUD"));
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(trigger_.c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(sa{sv})", shortcut_id, &shortcut);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    // g_variant_new takes over the contents of the builders passed to it, so they need no clearing
    // here.
    request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &shortcuts, "", &options),
            token, [](PortalGlobalShortcut& self, guint32 response, GVariant*) {
                self.report(response == 0 ? Outcome::active : Outcome::unavailable);
            });
}

void PortalGlobalShortcut::report(Outcome outcome)
{
    if (outcome != Outcome::active)
        std::fprintf(stderr, "[shortcut] the desktop portal did not bind the HUD's shortcut\n");
    if (outcome_listener_)
        outcome_listener_(outcome);
}

void PortalGlobalShortcut::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* signal, GVariant* parameters, gpointer data)
{
    // The type checks come before the unpacking because g_variant_get requires a matching format.
    auto& self = *static_cast<PortalGlobalShortcut*>(data);
    if (g_str_equal(signal, "Response") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        auto handler = self.pending_response_;
        // Cleared before the handler runs, because the CreateSession handler issues the next
        // request and sets this field again; clearing it afterwards would lose the BindShortcuts
        // answer.
        self.pending_response_ = nullptr;
        if (handler)
            handler(self, response, results);
        // `results` was unpacked with its own reference, held until the handler has finished
        // reading from it.
        g_variant_unref(results);
    } else if (g_str_equal(signal, "Activated") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
        const gchar* session = nullptr;
        const gchar* id = nullptr;
        g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
        // A press counts only if it names the current session and this shortcut's id, and a
        // handler is still set.
        if (session == self.session_ && g_str_equal(id, shortcut_id) && self.pressed_)
            self.pressed_();
    }
}

} // namespace orvane
