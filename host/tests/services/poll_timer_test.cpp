#include "services/poll_timer.h"
#include "services/service_commands.h"
#include "services/tick_schedule.h"

#include "support/recording_emitter.h"

#include <boost/asio/post.hpp>

#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::RecordingEmitter;

const BridgeAnswer null_result = Json(nullptr);

// The timer commands as the page reaches them; members are destroyed host state first.
struct PollTimerCommands : ::testing::Test {
    Runtime runtime{2};
    RecordingEmitter emitter;
    CommandRegistry table;
    HostState state;

    PollTimerCommands() { add_service_commands(table, state, runtime, emitter); }

    // `interval` is JSON text, read as the page's arguments would be.
    BridgeAnswer start(const std::string& interval)
    {
        return testing::answer_now(table, "start_poll_timer",
                                   Json::parse(R"({"intervalMs":)" + interval + "}"));
    }
    std::size_t ticks() const { return emitter.count("poll-tick"); }
};

TEST_F(PollTimerCommands, TheFirstTickIsImmediateAndGoesToSettings)
{
    EXPECT_EQ(start("3600000"), null_result);
    ASSERT_TRUE(emitter.wait_for("poll-tick", 1, 10s)) << "an hour's period, yet a tick";
    auto first = emitter.events().front();
    EXPECT_EQ(first.label, "settings");
    EXPECT_TRUE(first.payload.is_null());
    EXPECT_TRUE(state.poll_timer.holds());
}

TEST_F(PollTimerCommands, TicksGoToTheWindowThatStartedTheTimer)
{
    // Only the settings page runs the engine: the HUD's call is refused and starts nothing.
    EXPECT_EQ(testing::answer_now(table, "start_poll_timer", {{"intervalMs", 3600000u}}, "hud"),
              BridgeAnswer(BridgeError{"unknown command `start_poll_timer`"}));
    EXPECT_EQ(testing::answer_now(table, "start_poll_timer", {{"intervalMs", 3600000u}}, "settings"),
              null_result);
    ASSERT_TRUE(emitter.wait_for("poll-tick", 1, 10s));
    EXPECT_EQ(emitter.events().front().label, "settings");
    EXPECT_EQ(emitter.events().size(), 1u);
}

TEST_F(PollTimerCommands, TicksRepeatAtThePeriod)
{
    start("10");
    EXPECT_TRUE(emitter.wait_for("poll-tick", 5));
}

TEST_F(PollTimerCommands, ARestartLeavesOnlyTheNewTimer)
{
    start("10");
    ASSERT_TRUE(emitter.wait_for("poll-tick", 2));
    auto before = ticks();
    EXPECT_EQ(start("3600000"), null_result);
    // Once the restart has returned the old timer emits nothing more (however busy the machine
    // was while it ran): from here on only the new timer's first tick may come.
    const auto restarted = ticks();
    ASSERT_TRUE(emitter.wait_for("poll-tick", before + 1)) << "the new timer ticks at once";
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(ticks(), restarted + 1) << "the 10 ms timer is gone";
}

TEST_F(PollTimerCommands, StopAndAZeroPeriodLeaveNoTimerTicking)
{
    for (const char* how : {"stop", "zero"}) {
        start("10");
        ASSERT_TRUE(emitter.wait_for("poll-tick", ticks() + 2));
        auto result = std::string(how) == "stop"
                          ? testing::answer_now(table, "stop_poll_timer", Json::object())
                          : start("0");
        EXPECT_EQ(result, null_result);
        auto after = ticks();
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(ticks(), after) << how;
    }
}

TEST_F(PollTimerCommands, StopWithoutATimerDoesNothing)
{
    EXPECT_EQ(testing::answer_now(table, "stop_poll_timer", Json::object()), null_result);
    EXPECT_FALSE(state.poll_timer.holds());
    EXPECT_TRUE(emitter.events().empty());
}

TEST_F(PollTimerCommands, AnInvalidPeriodLeavesTheRunningTimerAlone)
{
    start("10");
    ASSERT_TRUE(emitter.wait_for("poll-tick", 1));
    EXPECT_TRUE(std::holds_alternative<BridgeError>(start(R"("10")")));
    EXPECT_TRUE(std::holds_alternative<BridgeError>(start("-1")));
    EXPECT_TRUE(emitter.wait_for("poll-tick", ticks() + 3)) << "the old timer still ticks";
}

TEST_F(PollTimerCommands, TheLongestPeriodTicksOnceWithoutOverflowing)
{
    start("18446744073709551615");
    ASSERT_TRUE(emitter.wait_for("poll-tick", 1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ticks(), 1u);
}

// Records when each tick arrived.
class TickClock : public EventEmitter {
  public:
    void emit_to(std::string_view, std::string_view, const nlohmann::json&) override
    {
        std::lock_guard lock(mutex_);
        times_.push_back(std::chrono::steady_clock::now());
        changed_.notify_all();
    }

    std::chrono::steady_clock::time_point wait_for_tick(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, 10s, [&] { return times_.size() >= n; })) << "tick " << n;
        return times_.size() >= n ? times_[n - 1] : std::chrono::steady_clock::time_point{};
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

// Ticks are due at d + n·period, where d lies between the timer's creation and its first tick.
// The only runtime thread is kept busy through five due ticks (as a stopped process or a
// suspended machine would keep the timer from running): each bound below leaves half a period
// to a busy machine and is broken by a timer that fires the missed ticks back to back, that
// drifts, or that restarts its phase at the late tick.
TEST(PollTimerSchedule, AfterMissedTicksOneFiresAndTheRestAreSkippedKeepingThePhase)
{
    constexpr auto period = 500ms;
    Runtime runtime{1};
    TickClock clock;
    auto created = std::chrono::steady_clock::now();
    PollTimer timer(runtime.executor(), clock, "settings", period);
    auto origin = clock.wait_for_tick(1);
    std::chrono::steady_clock::time_point freed;
    boost::asio::post(runtime.executor(), [&] {
        std::this_thread::sleep_until(origin + 5 * period + period / 2);
        freed = std::chrono::steady_clock::now();
    });
    auto late = clock.wait_for_tick(2);
    auto next = clock.wait_for_tick(3);
    EXPECT_LT(late - freed, period / 2) << "one tick comes as soon as the timer runs again";
    EXPECT_GE(next - late, period / 4) << "the missed ticks are not fired back to back";
    EXPECT_GE(next - created, 6 * period) << "never early";
    EXPECT_LT(next - origin, 6 * period + period / 2) << "the next tick keeps its place";
}

TEST(TickSchedule, TheNextTickIsTheFirstOfTheScheduleAfterTheWakeUp)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due{1000ms};
    constexpr auto period = 1000ms;
    struct Case {
        const char* name;
        std::chrono::milliseconds woke_after_due;
        std::chrono::milliseconds next_after_due;
    } cases[] = {
        {"on time", 0ms, 1000ms},
        {"late within the period", 999ms, 1000ms},
        {"exactly one period late", 1000ms, 2000ms},
        {"a stop of 2.5 periods", 2500ms, 3000ms},
        {"a suspend of an hour", 3600'000ms + 1ms, 3601'000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(next_tick_after(due, period, due + c.woke_after_due), due + c.next_after_due);
    }
}

} // namespace
} // namespace orvane
