// The desktop's idle inhibitions against stand-in services on a private session bus.
#include "platform/gtk/desktop_idle_inhibition.h"
#include "platform/gtk/gobject_ptr.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the main loop until `done` holds or ten seconds have passed.
template <class Predicate> bool iterate_until(Predicate done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        g_main_context_iteration(nullptr, FALSE), g_usleep(5000);
    return done();
}

// The stand-in services in a child process, and one registered application on the same bus,
// both for the whole run: GTK keeps one application per process and follows the session
// manager that ran when it started. Each test begins with no hold and an empty call log.
struct DesktopIdleInhibitionTest : ::testing::Test {
    static inline fs::path folder = fs::temp_directory_path() / ("orvane-idle-" + std::to_string(::getpid()));
    static inline pid_t recorder = 0;
    static inline GtkApplication* app = nullptr;

    static void SetUpTestSuite()
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        recorder = ::fork();
        if (recorder == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::execl(IDLE_INHIBIT_RECORDER, IDLE_INHIBIT_RECORDER, folder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        char line[16] = {};
        ASSERT_GT(::read(ready[0], line, sizeof line - 1), 0) << "the stand-in services did not start";
        ::close(ready[0]);
        ASSERT_STREQ(line, "ready\n");

        app = gtk_application_new("app.orvane.IdleInhibitionTest", G_APPLICATION_NON_UNIQUE);
        GError* error = nullptr;
        ASSERT_TRUE(g_application_register(G_APPLICATION(app), nullptr, &error))
            << (error ? error->message : "");
    }

    static void TearDownTestSuite()
    {
        if (recorder > 0) {
            ::kill(recorder, SIGKILL);
            ::waitpid(recorder, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    void SetUp() override
    {
        ASSERT_TRUE(app);
        ASSERT_EQ(holds(), 0u) << active();
        std::ofstream(folder / "calls", std::ios::trunc);
    }

    std::string active() const { return read_file(folder / "active"); }
    std::string calls() const { return read_file(folder / "calls"); }
    std::size_t holds() const
    {
        auto text = active();
        return std::count(text.begin(), text.end(), '\n');
    }
};

TEST_F(DesktopIdleInhibitionTest, HoldsIdleAndSuspendWithEachServiceAndReleasesThemWhenDropped)
{
    {
        DesktopIdleInhibition hold(app, "Ride in progress");
        ASSERT_TRUE(iterate_until([&] { return holds() == 3; })) << calls();
        auto held = active();
        // Idle (8) and suspend (4) for the session manager and the portal.
        EXPECT_NE(held.find("session-manager "), std::string::npos) << held;
        EXPECT_NE(held.find(" 12\n", held.find("session-manager ")), std::string::npos) << held;
        EXPECT_NE(held.find("screen-saver "), std::string::npos) << held;
        EXPECT_NE(held.find(" 12\n", held.find("portal ")), std::string::npos) << held;
    }
    ASSERT_TRUE(iterate_until([&] { return holds() == 0; })) << calls();
    auto log = calls();
    EXPECT_NE(log.find("release session-manager"), std::string::npos) << log;
    EXPECT_NE(log.find("release screen-saver"), std::string::npos) << log;
    EXPECT_NE(log.find("release portal"), std::string::npos) << log;
    EXPECT_EQ(log.find("unknown-release"), std::string::npos) << log;
}

TEST_F(DesktopIdleInhibitionTest, AHoldDroppedBeforeTheServicesAnswerIsReleasedWhenTheyDo)
{
    std::make_unique<DesktopIdleInhibition>(app, "Ride in progress").reset();
    ASSERT_TRUE(iterate_until([&] {
        auto log = calls();
        return log.find("release screen-saver") != std::string::npos &&
               log.find("release portal") != std::string::npos;
    })) << calls();
    EXPECT_EQ(holds(), 0u) << active();
}

// Last: the application is shut down for good.
TEST_F(DesktopIdleInhibitionTest, TheApplicationsShutdownReleasesAHoldStillInForce)
{
    auto hold = std::make_unique<DesktopIdleInhibition>(app, "Ride in progress");
    ASSERT_TRUE(iterate_until([&] { return holds() == 3; })) << calls();
    // What quitting does at the end of the event loop.
    g_signal_emit_by_name(app, "shutdown");
    ASSERT_TRUE(iterate_until([&] { return holds() == 0; })) << calls();
    hold.reset(); // after shutdown: nothing left to release, and nothing touched
    EXPECT_EQ(calls().find("unknown-release"), std::string::npos) << calls();
}

} // namespace
} // namespace orvane
