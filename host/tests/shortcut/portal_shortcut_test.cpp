/*
 * Exercises PortalGlobalShortcut over a real session bus against a small portal served from a
 * second thread. The test thread runs the default main loop through pump_until, which is how
 * answers and activations reach the shortcut under test. The portal's thread runs a context of its
 * own and handles the method calls there. What both threads touch is either atomic or guarded by
 * the mutex. The portal must own its bus name before a test looks for it.
 */
#include "shortcut/portal_global_shortcut.h"

#include "gtk_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using Outcome = GlobalShortcut::Outcome;

// A desktop portal with GlobalShortcuts on its own connection to the test's session bus and its own
// thread, as the interface's documentation describes it: requests answered by a Response signal on
// the request's path, the session's shortcuts bound as asked, Activated sent on demand.
class StandInPortal {
  public:
    // The thread starts in the body rather than in an initializer, because it uses members
    // declared after `thread_`.
    StandInPortal()
    {
        thread_ = std::thread([this] {
            // GDBus delivers calls and name callbacks to the context that is the thread's default
            // at registration, so this comes before serve().
            g_main_context_push_thread_default(context_);
            serve();
            while (!stop_)
                g_main_context_iteration(context_, TRUE);
            g_main_context_pop_thread_default(context_);
        });
    }
    ~StandInPortal()
    {
        // The flag is set before the wake-up, so the blocked iteration returns and the loop then
        // sees it. The join comes before the releases, since the thread uses all three objects.
        stop_ = true;
        g_main_context_wakeup(context_);
        thread_.join();
        g_dbus_node_info_unref(info_);
        g_object_unref(bus_);
        g_main_context_unref(context_);
    }

    // Called on the test's thread. The signal has no destination, so it goes to every subscriber
    // on the bus, and the id alone tells shortcuts apart.
    void activate(const char* id)
    {
        std::string s = session();
        g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                      g_variant_new("(ost@a{sv})", s.c_str(), id, guint64(1),
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                      nullptr);
    }
    // Returns a copy made under the lock, because the portal's thread may be writing.
    std::string session()
    {
        std::lock_guard lock(mutex_);
        return session_;
    }
    std::vector<std::string> triggers()
    {
        std::lock_guard lock(mutex_);
        return triggers_;
    }

    // Set on the portal's thread once the bus has granted the name.
    std::atomic<bool> owned = false;
    std::atomic<bool> refuse_binding = false;

  private:
    void serve()
    {
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // A private connection: g_bus_get_sync would return the one shared by the whole process,
        // and the portal and its client would then have the same bus name.
        bus_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
        info_ =
            g_dbus_node_info_new_for_xml(R"xml(<node><interface name="org.freedesktop.portal.GlobalShortcuts">
            <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
            <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
              <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
            <property name="version" type="u" access="read"/></interface></node>)xml",
                                         nullptr);
        static const GDBusInterfaceVTable vtable = {on_call, on_property, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // finds the interface there.
        g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", info_->interfaces[0],
                                          &vtable, this, nullptr, nullptr);
        g_bus_own_name_on_connection(
            bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, gpointer self) {
                static_cast<StandInPortal*>(self)->owned = true;
            },
            nullptr, this, nullptr);
    }

    static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GError**, gpointer)
    {
        // The interface declares a single property, its version, so the name needs no check.
        return g_variant_new_uint32(2);
    }

    // The request's object path from the caller's name and the handle token, then its answer.
    static std::string answer(GDBusConnection* bus, const gchar* sender, GVariant* options, guint32 response,
                              GVariant* results)
    {
        // A failed lookup leaves the variable as it was, so this default remains when the caller
        // sends no token.
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        // The leading colon is dropped and dots become underscores: sender ":1.42" with token
        // "abc" gives a path ending in "request/1_42/abc".
        std::string name = sender + 1;
        for (char& c : name)
            if (c == '.')
                c = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
        // Sent to the caller alone, and before on_call returns the path. A caller must therefore
        // work out the path and subscribe beforehand; waiting for the returned path could miss the
        // signal.
        g_dbus_connection_emit_signal(bus, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(u@a{sv})", response, results), nullptr);
        return path;
    }

    // Runs on the portal's thread. GDBus rejects methods missing from the interface description,
    // so whatever isn't CreateSession is BindShortcuts.
    static void on_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                        gpointer data)
    {
        auto& self = *static_cast<StandInPortal*>(data);
        GVariantDict results;
        g_variant_dict_init(&results, nullptr);
        if (g_str_equal(method, "CreateSession")) {
            GVariant* options = g_variant_get_child_value(parameters, 0);
            const gchar* token = "s";
            g_variant_lookup(options, "session_handle_token", "&s", &token);
            const std::string session = std::string("/org/freedesktop/portal/desktop/session/x/") + token;
            {
                std::lock_guard lock(self.mutex_);
                self.session_ = session;
            }
            // The session's path is known to the client only through this result; activate() later
            // sends the same path.
            g_variant_dict_insert(&results, "session_handle", "s", session.c_str());
            // The method's reply first, then the request's answer.
            const std::string path = answer(bus, sender, options, 0, g_variant_dict_end(&results));
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
            g_variant_unref(options);
            return;
        }
        GVariantIter* shortcuts = nullptr;
        const gchar* session = nullptr;
        GVariant* options = nullptr;
        // The session is borrowed from the parameters, while the iterator and the options are
        // owned here and released below. The parent window is skipped.
        g_variant_get(parameters, "(&oa(sa{sv})&s@a{sv})", &session, &shortcuts, nullptr, &options);
        const gchar* id = nullptr;
        GVariant* details = nullptr;
        while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &details)) {
            // Reset for each shortcut, so one without a preferred trigger doesn't inherit the one
            // before.
            const gchar* trigger = "";
            g_variant_lookup(details, "preferred_trigger", "&s", &trigger);
            // Held for one pass of the loop, so the lock is free again before the answer is sent.
            std::lock_guard lock(self.mutex_);
            self.triggers_.push_back(std::string(id) + " " + trigger);
            g_variant_unref(details);
        }
        g_variant_iter_free(shortcuts);
        const std::string path =
            answer(bus, sender, options, self.refuse_binding ? 1 : 0, g_variant_dict_end(&results));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
        g_variant_unref(options);
    }

    GMainContext* context_ = g_main_context_new();
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    std::mutex mutex_;
    std::string session_;
    std::vector<std::string> triggers_; // "<id> <preferred trigger>", in the order bound
};

TEST(PortalGlobalShortcut, NoPortalOnTheBusMeansAnotherWay)
{
    testing::ensure_gtk();
    EXPECT_EQ(PortalGlobalShortcut::on_session_bus(), nullptr);
}

TEST(PortalGlobalShortcut, BindsTheRidersTriggerAndHearsItsActivations)
{
    testing::ensure_gtk();
    StandInPortal portal;
    // Without this wait the lookup could run before the name is owned and return null, as in the
    // test above.
    ASSERT_TRUE(testing::pump_until([&] { return portal.owned.load(); }));
    auto shortcut = PortalGlobalShortcut::on_session_bus();
    ASSERT_NE(shortcut, nullptr);
    std::vector<Outcome> outcomes;
    shortcut->on_outcome([&](Outcome o) { outcomes.push_back(o); });
    int presses = 0;
    // bind() returns active at once, before the portal has answered; the real result arrives
    // through on_outcome, which needs the main loop.
    EXPECT_EQ(shortcut->bind(*parse_accelerator("<Control><Alt>h"), [&] { ++presses; }), Outcome::active);
    ASSERT_TRUE(testing::pump_until([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::active});
    EXPECT_EQ(portal.triggers(), std::vector<std::string>{"toggle-hud CTRL+ALT+h"});

    portal.activate("toggle-hud");
    portal.activate("something-else");
    EXPECT_TRUE(testing::pump_until([&] { return presses == 1; }));
    // Pumps for the full 0.2 seconds, so that a press wrongly caused by the second id would be
    // counted.
    testing::pump_until([] { return false; }, 0.2);
    EXPECT_EQ(presses, 1) << "only the HUD's shortcut";

    // A new choice binds again in the same session; a refusal is reported.
    portal.refuse_binding = true;
    shortcut->bind(*parse_accelerator("<Super>F9"), [&] { ++presses; });
    // The outcomes add up: the first bind gave one, so the refusal is the second.
    ASSERT_TRUE(testing::pump_until([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes.back(), Outcome::unavailable);
    EXPECT_EQ(portal.triggers().back(), "toggle-hud LOGO+F9");
}

} // namespace
} // namespace orvane
