/*
 * Takes up to three independent idle holds on construction and gives them back together, on
 * destruction or application shutdown, whichever comes first. The session manager's hold is a
 * cookie obtained through GTK, while the other two are D-Bus calls whose answers arrive later
 * through the main loop. Each of those lives in a `BusHold` shared by the inhibition and its
 * pending call, so a release asked for before the answer is carried out when the answer comes.
 */
#include "platform/gtk/desktop_idle_inhibition.h"

#include "platform/gtk/gobject_ptr.h"

#include <cstdio>

namespace orvane {
namespace {

// The portal's and the session manager's flag values: suspend and idle.
constexpr guint32 portal_suspend_and_idle = 4 | 8;

// Asks a service without starting one: these holds only matter where the service runs.
void call(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
          const char* method, GVariant* parameters, GAsyncReadyCallback done = nullptr,
          gpointer data = nullptr)
{
    // The call returns without waiting. A null `done` means that nobody looks at the reply, as for
    // the release calls; -1 selects D-Bus's default timeout.
    g_dbus_connection_call(bus, destination, path, interface, method, parameters, nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, done, data);
}

// Both errors mean that nobody owns the service's name, which is normal on many desktops and so is
// not reported.
bool service_absent(const GError* error)
{
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// GtkApplication asks GNOME's session manager; where none runs it warns at every call.
bool session_manager_runs(GDBusConnection* bus)
{
    // This call blocks, for at most 2000 ms. On failure or timeout there is no reply, `owned`
    // stays FALSE and the session manager is skipped.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", "org.gnome.SessionManager"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
        nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

void release_screen_saver(GDBusConnection* bus, GVariant* answer)
{
    // The service identifies a hold by the number it answered with, and that same number must be
    // passed back to end it.
    guint32 cookie = 0;
    g_variant_get(answer, "(u)", &cookie);
    call(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
         "UnInhibit", g_variant_new("(u)", cookie));
}

void release_portal(GDBusConnection* bus, GVariant* answer)
{
    // The portal answers with the path of a request object, and closing that object ends the hold.
    // "&o" borrows the string from `answer`, so `answer` must stay alive until the call is made.
    const char* request = nullptr;
    g_variant_get(answer, "(&o)", &request);
    call(bus, "org.freedesktop.portal.Desktop", request, "org.freedesktop.portal.Request", "Close", nullptr);
}

} // namespace

// `drop` and `on_answer` can come in either order, and the second of them does the release. If the
// inhibit call failed, `answer` stays null and there is nothing to release.
struct DesktopIdleInhibition::BusHold {
    using Release = void (*)(GDBusConnection*, GVariant* answer);

    GObjectPtr<GDBusConnection> bus;
    const char* service = "";
    Release release_with = nullptr;
    GVariant* answer = nullptr; // the service's answer, once it came
    bool dropped = false;

    ~BusHold()
    {
        if (answer)
            g_variant_unref(answer);
    }

    // Releases now if the answer is known, or as soon as it comes.
    void drop()
    {
        dropped = true;
        if (answer)
            release_with(bus.get(), answer);
    }

    static std::shared_ptr<BusHold> take(GDBusConnection* bus, const char* service, const char* path,
                                         const char* interface, GVariant* parameters, Release release_with)
    {
        auto hold = std::make_shared<BusHold>();
        hold->bus = retain(bus);
        hold->service = service;
        hold->release_with = release_with;
        // The call owns a heap-allocated `shared_ptr` of its own, so the hold survives until the
        // answer even if the inhibition is destroyed first.
        call(bus, service, path, interface, "Inhibit", parameters, on_answer,
             new std::shared_ptr<BusHold>(hold));
        return hold;
    }

    static void on_answer(GObject* bus, GAsyncResult* result, gpointer data)
    {
        // Takes back the reference made in `take`; it is freed on each way out, and the hold with
        // it if this was the last one.
        std::unique_ptr<std::shared_ptr<BusHold>> owner(static_cast<std::shared_ptr<BusHold>*>(data));
        BusHold& hold = **owner;
        GError* error = nullptr;
        hold.answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        if (error) {
            if (!service_absent(error))
                std::fprintf(stderr, "[sleep-guard] %s did not inhibit idle: %s\n", hold.service,
                             error->message);
            g_error_free(error);
            return;
        }
        // The inhibition was released while the call was under way, so the hold just granted is
        // given back at once.
        if (hold.dropped)
            hold.release_with(hold.bus.get(), hold.answer);
    }
};

DesktopIdleInhibition::DesktopIdleInhibition(GtkApplication* app, const std::string& reason) : app_(app)
{
    // The shutdown handler is connected before the early return below, so it is in place even
    // without a bus connection; `release` then finds nothing to give back.
    g_signal_connect(app_, "shutdown", G_CALLBACK(on_shutdown), this);
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_));
    if (!bus)
        return;
    if (session_manager_runs(bus))
        session_cookie_ = gtk_application_inhibit(
            app_, nullptr,
            GtkApplicationInhibitFlags(GTK_APPLICATION_INHIBIT_IDLE | GTK_APPLICATION_INHIBIT_SUSPEND),
            reason.c_str());
    const char* name = g_get_application_name();
    screen_saver_ = BusHold::take(
        bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        g_variant_new("(ss)", name ? name : "", reason.c_str()), release_screen_saver);
    // `g_variant_new` consumes the builder through "a{sv}", and the call takes over the resulting
    // floating variant, so neither is freed here.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason.c_str()));
    portal_ =
        BusHold::take(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                      "org.freedesktop.portal.Inhibit",
                      g_variant_new("(sua{sv})", "", portal_suspend_and_idle, &options), release_portal);
}

DesktopIdleInhibition::~DesktopIdleInhibition()
{
    // Disconnecting keeps a later shutdown signal from calling into a destroyed object.
    g_signal_handlers_disconnect_by_data(app_, this);
    release();
}

void DesktopIdleInhibition::release()
{
    // Shutdown and the destructor both come here; the flag makes the second pass a no-op, so no
    // cookie is returned twice.
    if (released_)
        return;
    released_ = true;
    // GtkApplication forgets its session connection at shutdown: release before that.
    if (session_cookie_)
        gtk_application_uninhibit(app_, session_cookie_);
    for (auto* hold : {&screen_saver_, &portal_})
        if (*hold)
            (*hold)->drop();
    // Sent now, also when the process ends or replaces its image right after.
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_)))
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void DesktopIdleInhibition::on_shutdown(GApplication*, gpointer self)
{
    static_cast<DesktopIdleInhibition*>(self)->release();
}

} // namespace orvane
