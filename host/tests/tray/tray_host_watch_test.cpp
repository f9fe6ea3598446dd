// Whether any tray shows the icon, as the desktop tells it: run under a private D-Bus session
// and display (with_session.sh). A StatusNotifier watcher is played by a second bus connection
// of this process, an XEmbed tray by a second X connection that takes the tray's selection.
#include "tray/tray_host_watch.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Runs the main loop until `done` holds or `limit` passes; returns `done()`.
template <class Done> bool spin_until(Done done, gint64 limit = 2 * G_USEC_PER_SEC)
{
    const gint64 deadline = g_get_monotonic_time() + limit;
    while (!done() && g_get_monotonic_time() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(1000);
    }
    return done();
}

// Lets whatever is already on its way arrive.
void settle()
{
    spin_until([] { return false; }, G_USEC_PER_SEC / 3);
}

constexpr const char* watcher_xml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)";

// A StatusNotifier watcher on its own connection to the session bus and its own thread, as a
// desktop shell's runs in a process of its own.
class FakeWatcher {
  public:
    explicit FakeWatcher(bool host_registered) : host_(host_registered)
    {
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return loop_ != nullptr; });
    }
    ~FakeWatcher()
    {
        g_main_context_invoke(
            context_,
            +[](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        thread_.join();
    }

    void set_host(bool registered)
    {
        host_ = registered;
        g_dbus_connection_emit_signal(
            bus_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
            registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered", nullptr, nullptr);
        g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    }

  private:
    void serve()
    {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        bus_ = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
        static const GDBusInterfaceVTable vtable = {nullptr, get_property, nullptr, {}};
        const guint object = g_dbus_connection_register_object(
            bus_, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        GMainLoop* loop = g_main_loop_new(context_, FALSE);
        {
            std::lock_guard lock(mutex_);
            loop_ = loop;
        }
        ready_.notify_all();
        g_main_loop_run(loop);
        // Gone as a shell's process goes: its connection closes, and with it the name.
        g_dbus_connection_unregister_object(bus_, object);
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
        g_dbus_node_info_unref(node);
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    static GVariant* get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GError**, gpointer self)
    {
        return g_variant_new_boolean(static_cast<FakeWatcher*>(self)->host_.load());
    }

    std::atomic<bool> host_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;
};

class TrayHostWatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }
    std::vector<bool> told;
    std::function<void(bool)> record = [this](bool shown) { told.push_back(shown); };
};

TEST_F(TrayHostWatchTest, NoWatcherAndNoSystemTrayShowNoIcon)
{
    TrayHostWatch watch(record);
    settle();
    EXPECT_FALSE(watch.shown());
    EXPECT_TRUE(told.empty());
}

TEST_F(TrayHostWatchTest, FollowsAWatcherWhoseHostRegistersLaterAndAWatcherThatGoes)
{
    TrayHostWatch watch(record);
    auto watcher = std::make_unique<FakeWatcher>(false);
    settle();
    EXPECT_FALSE(watch.shown()) << "a watcher without a host shows nothing";

    watcher->set_host(true);
    ASSERT_TRUE(spin_until([&] { return watch.shown(); }));
    watcher->set_host(false);
    ASSERT_TRUE(spin_until([&] { return !watch.shown(); }));
    watcher->set_host(true);
    ASSERT_TRUE(spin_until([&] { return watch.shown(); }));
    watcher.reset(); // the shell with its extension ends
    ASSERT_TRUE(spin_until([&] { return !watch.shown(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(TrayHostWatchTest, AHostAlreadyThereCountsFromTheStart)
{
    FakeWatcher watcher(true);
    TrayHostWatch watch(record);
    EXPECT_TRUE(watch.shown()) << "known before the main loop runs";
    settle();
    EXPECT_TRUE(told.empty());
}

TEST_F(TrayHostWatchTest, FollowsTheXEmbedSystemTraySelection)
{
    TrayHostWatch watch(record);
    // A panel's system tray: another client takes the screen's tray selection.
    ::Display* panel = XOpenDisplay(std::getenv("DISPLAY"));
    ASSERT_NE(panel, nullptr);
    const int screen = DefaultScreen(panel);
    const Window tray = XCreateSimpleWindow(panel, RootWindow(panel, screen), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(panel, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
    XSetSelectionOwner(panel, selection, tray, CurrentTime);
    XSync(panel, False);
    ASSERT_TRUE(spin_until([&] { return watch.shown(); }));

    XCloseDisplay(panel); // the panel ends: its window and selection go with it
    ASSERT_TRUE(spin_until([&] { return !watch.shown(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace orvane
