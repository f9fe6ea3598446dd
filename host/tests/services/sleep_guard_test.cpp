/*
 * Checks that prevent_sleep and allow_sleep start and end an external inhibitor process, using a
 * shell script placed first on PATH instead of the real program. The script logs its own pid, its
 * child's pid and its arguments, and the tests read that log and then ask /proc and the process
 * calls what became of both. PATH and the log variable belong to the whole process, so the fixture
 * sets them before registering the commands and puts PATH back afterwards.
 */
#include "services/service_commands.h"
#include "services/sleep_guard.h"

#include "support/recording_emitter.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in for the inhibitor: like the real one it starts a child of its own, and it logs
// "<its pid> <child pid> <arguments>" for each launch.
constexpr const char* fake_inhibitor = R"(#!/bin/sh
sleep 1000 &
echo "$$ $! $*" >> "$ORVANE_TEST_SLEEP_GUARD_LOG"
wait
)";

// One line of the log; a pid of 0 means that no launch was read.
struct Launch {
    pid_t pid = 0, child = 0;
    std::string args;
};

// The state letter follows the program name, which stands in parentheses and may itself contain
// some, so the last one is searched for: in "42 (sh) S 1" it is at index 6 and the state at 8. A
// zombie counts as not running, and so does a pid without a stat file, whose text is empty.
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

// Tries 300 times, 10 ms apart, so it gives up after about three seconds.
template <class Predicate> bool eventually(Predicate done)
{
    for (int i = 0; i < 300; ++i, std::this_thread::sleep_for(10ms))
        if (done())
            return true;
    return false;
}

// The sleep commands with a fake inhibitor first on PATH.
struct SleepGuardCommands : ::testing::Test {
    // The pid keeps test processes running side by side apart. Tests within one process share the
    // name, so each must remove the folder or the next would read its launches.
    fs::path dir = fs::temp_directory_path() / ("orvane-wake-" + std::to_string(::getpid()));
    fs::path log = dir / "launches";
    std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    Runtime runtime{1};
    testing::RecordingEmitter emitter;
    CommandRegistry table;
    HostState state;

    SleepGuardCommands()
    {
        fs::create_directories(dir);
        install("systemd-inhibit", fake_inhibitor);
        ::setenv("PATH", (dir.string() + ":" + saved_path).c_str(), 1);
        ::setenv("ORVANE_TEST_SLEEP_GUARD_LOG", log.c_str(), 1);
        add_service_commands(table, state, runtime, emitter);
    }

    ~SleepGuardCommands() override
    {
        // Members are destroyed only after this body, so the guard is emptied here, while the
        // folder and the test's PATH still exist.
        state.sleep_guard.take();
        ::setenv("PATH", saved_path.c_str(), 1);
        fs::remove_all(dir);
    }

    void install(const std::string& name, const std::string& script)
    {
        // The temporary stream is closed at the end of this statement, so the script is completely
        // written before anything can run it.
        std::ofstream(dir / name) << script;
        fs::permissions(dir / name, fs::perms::owner_all);
    }

    BridgeAnswer run(const char* command) { return testing::answer_now(table, command, Json::object()); }

    // Reads the log afresh on each call; before the first launch there is no file and the result
    // is empty.
    std::vector<Launch> launches() const
    {
        std::vector<Launch> out;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Launch l;
            // Skipping the blank here keeps it out of the arguments, which are the rest of the
            // line, spaces included.
            fields >> l.pid >> l.child >> std::ws;
            std::getline(fields, l.args);
            out.push_back(l);
        }
        return out;
    }

    // Counts from 1. On a timeout it records a failure and returns an empty Launch, so callers
    // need no bounds check.
    Launch wait_for_launch(std::size_t n)
    {
        EXPECT_TRUE(eventually([&] { return launches().size() >= n; })) << "launch " << n;
        auto all = launches();
        return all.size() >= n ? all[n - 1] : Launch{};
    }
};

const BridgeAnswer null_result = Json(nullptr);

TEST_F(SleepGuardCommands, TwoPreventsHoldOneInhibitorInAGroupOfItsOwn)
{
    EXPECT_EQ(run("prevent_sleep"), null_result);
    EXPECT_EQ(run("prevent_sleep"), null_result);
    auto launch = wait_for_launch(1);
    // The script joins its arguments with spaces, so the log doesn't show where one ends and the
    // next begins.
    EXPECT_EQ(launch.args, "--what=idle:sleep --who=Orvane --why=Ride in progress sleep infinity");
    EXPECT_TRUE(running(launch.pid));
    // The inhibitor leads its own group and its child belongs to it, which lets one signal to the
    // group reach both.
    EXPECT_EQ(::getpgid(launch.pid), launch.pid);
    EXPECT_EQ(::getpgid(launch.child), launch.pid);
    // Gives a wrongly started second inhibitor time to log itself.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(launches().size(), 1u);
    EXPECT_TRUE(emitter.events().empty());
}

TEST_F(SleepGuardCommands, AllowSleepKillsTheWholeGroupAndTheNextRideStartsAFreshOne)
{
    run("prevent_sleep");
    auto first = wait_for_launch(1);
    EXPECT_EQ(run("allow_sleep"), null_result);
    EXPECT_FALSE(state.sleep_guard.holds());
    // Checked without waiting: the command must have ended and reaped the process by the time it
    // answers. The grandchild below isn't this process's to reap, so its end is polled.
    EXPECT_FALSE(running(first.pid));
    EXPECT_EQ(::waitpid(first.pid, nullptr, WNOHANG), -1) << "the inhibitor has been reaped";
    EXPECT_TRUE(eventually([&] { return !running(first.child); })) << "its own child is gone too";

    run("prevent_sleep");
    auto second = wait_for_launch(2);
    EXPECT_NE(second.pid, first.pid);
    EXPECT_TRUE(running(second.pid));
}

TEST_F(SleepGuardCommands, AllowSleepWithoutAProcessDoesNothing)
{
    EXPECT_EQ(run("allow_sleep"), null_result);
    EXPECT_FALSE(state.sleep_guard.holds());
}

TEST_F(SleepGuardCommands, AProgramThatCannotStartIsNotHeldAndIsTriedAgainNextTime)
{
    // Two ways to fail: no program on PATH, and a script whose interpreter doesn't exist. Both
    // still answer null, but nothing may be held, or the later attempt would be taken for a
    // repeat.
    for (const char* broken : {"", "#!/nonexistent/interpreter\n"}) {
        fs::remove(dir / "systemd-inhibit");
        if (*broken)
            install("systemd-inhibit", broken);
        // Without the fake, PATH would find the real program: keep only the test folder.
        ::setenv("PATH", dir.c_str(), 1);
        EXPECT_EQ(run("prevent_sleep"), null_result);
        EXPECT_FALSE(state.sleep_guard.holds()) << (*broken ? "bad interpreter" : "missing");
    }
    install("systemd-inhibit", fake_inhibitor);
    ::setenv("PATH", (dir.string() + ":" + saved_path).c_str(), 1);
    run("prevent_sleep");
    EXPECT_TRUE(state.sleep_guard.holds());
    // The failed attempts logged nothing, so the working one is launch 1.
    EXPECT_TRUE(running(wait_for_launch(1).pid));
}

TEST_F(SleepGuardCommands, QuittingDuringARideReleasesTheSleepGuard)
{
    Launch launch;
    {
        // Separate state and registry, destroyed at the closing brace without an allow_sleep, as
        // at quit.
        HostState at_quit;
        CommandRegistry commands;
        add_service_commands(commands, at_quit, runtime, emitter);
        testing::answer_now(commands, "prevent_sleep", Json::object());
        launch = wait_for_launch(1);
        ASSERT_TRUE(running(launch.pid));
    }
    EXPECT_FALSE(running(launch.pid));
    EXPECT_TRUE(eventually([&] { return !running(launch.child); }));
}

// The desktop's idle hold is taken and released with the guard, also where the inhibitor
// cannot start (a desktop without a login manager still blanks its screen).
TEST_F(SleepGuardCommands, TheDesktopsIdleHoldFollowsTheGuard)
{
    struct Case {
        const char* name;
        bool inhibitor_installed;
    };
    for (auto [name, inhibitor_installed] : {Case{"with the inhibitor", true}, Case{"without it", false}}) {
        SCOPED_TRACE(name);
        // `held` is the number of holds alive now, `taken` the number ever made; together they
        // tell one lasting hold from one that was dropped and taken again.
        int held = 0, taken = 0;
        struct CountedHold final : IdleInhibition {
            int& held;
            explicit CountedHold(int& count) : held(count) { ++held; }
            ~CountedHold() override { --held; }
        };
        ServiceOptions options;
        // Captures the counters by reference, so they are declared before `guarded`, whose hold
        // still counts down when it is destroyed.
        options.inhibit_idle = [&] {
            ++taken;
            return std::make_unique<CountedHold>(held);
        };
        if (!inhibitor_installed)
            ::setenv("PATH", (dir / "nothing-here").c_str(), 1);
        HostState guarded;
        CommandRegistry commands;
        add_service_commands(commands, guarded, runtime, emitter, options);

        testing::answer_now(commands, "prevent_sleep", Json::object());
        testing::answer_now(commands, "prevent_sleep", Json::object());
        EXPECT_EQ(held, 1);
        EXPECT_EQ(taken, 1);
        // Holds in both cases: the idle hold alone is enough to keep the guard.
        EXPECT_TRUE(guarded.sleep_guard.holds());
        testing::answer_now(commands, "allow_sleep", Json::object());
        EXPECT_EQ(held, 0);
        EXPECT_FALSE(guarded.sleep_guard.holds());

        testing::answer_now(commands, "prevent_sleep", Json::object());
        EXPECT_EQ(held, 1) << "the next ride takes it again";
        testing::answer_now(commands, "allow_sleep", Json::object());
        ::setenv("PATH", (dir.string() + ":" + saved_path).c_str(), 1);
    }
}

} // namespace
} // namespace orvane
