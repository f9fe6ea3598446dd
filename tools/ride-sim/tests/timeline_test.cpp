/*
 * Samples RideTimeline at chosen clock times and checks the frames it returns. The clock includes
 * the count-down, so ride time is the clock less countdownSeconds: the short ride has 2 s of
 * count-down and 15 s of riding in three intervals. Some tests use that ride for exact boundaries,
 * and others use packaged scenarios for energy, heart rate, plan shapes and routes. Frames are
 * requested for any moment directly, without stepping through the ones before it.
 */
#include <gtest/gtest.h>

#include "ride/timeline.h"
#include "scenario/scenario_loader.h"

using namespace ridesim;

namespace {

Scenario shortRide()
{
    return loadScenarioFile(std::string(RIDE_SIM_FIXTURES) + "/short-ride.json");
}

} // namespace

TEST(Timeline, CountdownCarriesTheFirstIntervalAndNoInterval)
{
    Scenario s = shortRide();
    RideTimeline timeline(s);
    // 1.6 s are left, shown as 2; at 1.5 s on the clock the remaining half second shows as 1.
    // Rounding up keeps the display from reaching zero before the ride starts.
    RideFrame frame = timeline.frameAt(0.4);
    EXPECT_EQ(frame.state, "countdown");
    EXPECT_EQ(frame.trainerData["countdownSeconds"], 2);
    EXPECT_EQ(frame.trainerData["countdownNextLabel"], "Warmup");
    EXPECT_EQ(frame.trainerData["elapsedSeconds"], 0);
    EXPECT_TRUE(frame.interval.is_null());
    EXPECT_EQ(frame.countdown["secondsRemaining"], 2);
    EXPECT_EQ(timeline.frameAt(1.5).trainerData["countdownSeconds"], 1);
}

TEST(Timeline, IntervalsFollowThePlanWithTheirTargets)
{
    Scenario s = shortRide();
    RideTimeline timeline(s);
    // Boundary moments of the plan. Clock 4.9 is 2.9 s of riding, so two whole seconds have
    // elapsed and the ramp has risen from 50 to 58. Clock 11.99 is the last moment of the second
    // interval, 4.99 s in and shown as 4, and 12.0 already belongs to the third.
    struct Case {
        double clock;
        int index;
        double intervalElapsed;
        double targetPct;
    } cases[] = {{2.0, 0, 0, 50}, {4.9, 0, 2, 58}, {7.0, 1, 0, 100}, {11.99, 1, 4, 100}, {12.0, 2, 0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        RideFrame frame = timeline.frameAt(c.clock);
        EXPECT_EQ(frame.state, "started");
        EXPECT_EQ(frame.interval["index"], c.index);
        EXPECT_EQ(frame.interval["intervalElapsedSeconds"], c.intervalElapsed);
        EXPECT_DOUBLE_EQ(frame.trainerData["targetPct"].get<double>(), c.targetPct);
        // The fixture's rider gets 2.5 W per percent, so 58 percent is 145 W.
        EXPECT_EQ(frame.trainerData["targetPower"], std::lround(c.targetPct * 2.5));
        // Simulated power wavers around the target, so it is held to 6 percent: at 145 W that is
        // 8.7 W either way.
        EXPECT_NEAR(frame.trainerData["power"].get<double>(), c.targetPct * 2.5, c.targetPct * 2.5 * 0.06);
    }
}

TEST(Timeline, StopsAtThePlannedLengthAndKeepsTheLastSample)
{
    Scenario s = shortRide();
    RideTimeline timeline(s);
    EXPECT_EQ(timeline.lengthSeconds(), 15);
    // 14.9 s of riding, just short of the end; 17.0 on the clock is the full 15 s and already
    // counts as stopped.
    EXPECT_EQ(timeline.frameAt(16.9).state, "started");
    RideFrame end = timeline.frameAt(17.0);
    EXPECT_EQ(end.state, "stopped");
    EXPECT_TRUE(end.interval.is_null());
    // Long after the end the elapsed time stays at the ride's length and doesn't follow the clock.
    EXPECT_EQ(timeline.frameAt(500).trainerData["elapsedSeconds"], 15);
}

TEST(Timeline, EventsAppearWhenRaisedAndGhostsWhileVisible)
{
    Scenario s = shortRide();
    RideTimeline timeline(s);
    EXPECT_TRUE(timeline.frameAt(7.9).events.empty());
    // Clock 8.0 is 6 s of riding, the moment at which the event is raised, so the boundary is
    // included.
    auto events = timeline.frameAt(8.0).events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["message"], "Halfway");
    EXPECT_EQ(events[0]["elapsedSeconds"], 6);

    // The arguments are the clock in ride seconds, the wall time of the start in milliseconds and
    // the speed. Only the returned timestamps are scaled by the speed, so the ghost is visible
    // from clock 7 either way.
    EXPECT_TRUE(timeline.ghostsAt(6.9, 1'000'000, 1).empty());
    auto ghosts = timeline.ghostsAt(7.0, 1'000'000, 2);
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(ghosts[0]["startedAt"], 1'000'000 + 3500); // (2 s count-down + 5 s) at twice real time
    // The ghost lives for 5 s of ride, which pass in 2500 ms of wall time at double speed.
    EXPECT_EQ(ghosts[0]["expiresAt"], 1'000'000 + 3500 + 2500);
    // Clock 12.0 is exactly the end of those 5 s, and the end is not part of the visible span.
    EXPECT_TRUE(timeline.ghostsAt(12.0, 1'000'000, 1).empty());
}

TEST(Timeline, KilojoulesAccumulateAndEnergyIntervalsMeetTheirTarget)
{
    Scenario s = loadScenarioFile(resolveScenarioPath("structured-workout"));
    RideTimeline timeline(s);
    double start = 300 + 240 + 120; // the energy block
    // One second before the 180 s block ends, since at its end the next interval would take over
    // and the figure for this one would be gone.
    double clock = s.countdownSeconds + start + 180 - 1;
    auto sample = timeline.frameAt(clock).trainerData;
    // The target is 50 kJ spread over 180 s, so after 179 s about 49.7 should be done.
    EXPECT_NEAR(sample["intervalKilojoules"].get<double>(), 50.0 * 179 / 180, 0.5);
    EXPECT_TRUE(timeline.frameAt(s.countdownSeconds + start).interval.contains("kilojouleTarget"));
    EXPECT_LT(timeline.frameAt(100).trainerData["kilojoules"].get<double>(),
              timeline.frameAt(200).trainerData["kilojoules"].get<double>());
}

TEST(Timeline, HeartRateSettlesIntoTheIntervalsBand)
{
    Scenario s = loadScenarioFile(resolveScenarioPath("heart-rate-intervals"));
    RideTimeline timeline(s);
    // Sampled well into the ride, at 700 s, because the simulated heart rate needs time to settle
    // after a change of effort.
    RideFrame zone2 = timeline.frameAt(s.countdownSeconds + 300 + 400);
    EXPECT_EQ(zone2.interval["hrTargetLowBpm"], 128);
    EXPECT_EQ(zone2.interval["hrTargetHighBpm"], 142);
    int hr = zone2.trainerData["heartRate"];
    EXPECT_GE(hr, 128);
    EXPECT_LE(hr, 142);
    // 1220 s of riding falls in an interval without an upper limit, so only a floor is checked.
    RideFrame open = timeline.frameAt(s.countdownSeconds + 1020 + 200);
    EXPECT_FALSE(open.interval.contains("hrTargetHighBpm"));
    EXPECT_GE(open.trainerData["heartRate"].get<int>(), 158);
}

TEST(Timeline, PlanShapesOfTheRideKinds)
{
    Scenario base = loadScenarioFile(resolveScenarioPath("base-ride"));
    RideTimeline baseTimeline(base);
    EXPECT_EQ(baseTimeline.workoutPlan()["isBaseRide"], true);
    EXPECT_TRUE(baseTimeline.workoutPlan()["intervals"].empty());
    EXPECT_EQ(baseTimeline.lengthSeconds(), 1800);
    // A base ride has no target, and the key is left out instead of being sent as zero.
    EXPECT_FALSE(baseTimeline.frameAt(100).trainerData.contains("targetPower"));

    Scenario steady = loadScenarioFile(resolveScenarioPath("steady-power"));
    RideTimeline steadyTimeline(steady);
    EXPECT_EQ(steadyTimeline.workoutPlan()["isSteadyPower"], true);
    EXPECT_EQ(steadyTimeline.workoutPlan()["steadyPowerPct"], 88);

    Scenario structured = loadScenarioFile(resolveScenarioPath("structured-workout"));
    RideTimeline structuredTimeline(structured);
    auto intervals = structuredTimeline.workoutPlan()["intervals"];
    EXPECT_EQ(intervals[0]["intervalType"], "ramp");
    EXPECT_EQ(intervals[1]["powerEndPct"], 88) << "a steady interval's end target defaults to its start";
    EXPECT_EQ(intervals[2]["isVoice"], true);
    EXPECT_EQ(intervals[4]["isFree"], true);
    EXPECT_TRUE(structuredTimeline.routePlan().is_null());
}

TEST(Timeline, IntervalCountdownAnnouncesTheNextInterval)
{
    Scenario s = loadScenarioFile(resolveScenarioPath("structured-workout"));
    RideTimeline timeline(s);
    auto before = timeline.frameAt(s.countdownSeconds + 296).trainerData; // 4 s left of the warm-up
    EXPECT_EQ(before["countdownSeconds"], 4);
    EXPECT_EQ(before["countdownNextLabel"], "Tempo");
    // 100 s of the warm-up are left here. Zero means that nothing is being announced yet.
    EXPECT_EQ(timeline.frameAt(s.countdownSeconds + 200).trainerData["countdownSeconds"], 0);
    // The free ride is not announced.
    auto beforeFree = timeline.frameAt(s.countdownSeconds + 300 + 240 + 120 + 178).trainerData;
    // The energy block ends at 840 s and this is 838 s, close enough for an announcement if the
    // next interval weren't free.
    EXPECT_EQ(beforeFree["countdownSeconds"], 0);
}

TEST(Timeline, RouteRideMovesAlongTheRouteThroughItsSegments)
{
    Scenario s = loadScenarioFile(resolveScenarioPath("route-climb"));
    RideTimeline timeline(s);
    EXPECT_FALSE(timeline.routePlan().is_null());
    // Below any real distance, so the first sample at 0 m passes the check.
    double lastDistance = -1;
    bool sawApproach = false, sawActive = false;
    // t is ride time, so the count-down is added before asking for a frame. Steps of 20 s keep the
    // test quick but could jump over a segment phase shorter than that.
    for (double t = 0; t < timeline.lengthSeconds(); t += 20) {
        auto sample = timeline.frameAt(s.countdownSeconds + t).trainerData;
        double d = sample["routeDistanceMeters"];
        EXPECT_GE(d, lastDistance);
        lastDistance = d;
        // Samples outside a segment may lack this key, and the default then matches neither state.
        if (sample.value("segmentState", "") == "approaching")
            sawApproach = true;
        if (sample.value("segmentState", "") == "active") {
            sawActive = true;
            double p = sample["segmentProgress"];
            EXPECT_GE(p, 0);
            EXPECT_LE(p, 1);
        }
        EXPECT_TRUE(sample.contains("routeLat") && sample.contains("routeGradePct"));
    }
    EXPECT_TRUE(sawApproach && sawActive);
    // This length includes the count-down, unlike lengthSeconds, so one second more is surely past
    // the end.
    auto end = timeline.frameAt(timeline.clockLengthSeconds() + 1);
    EXPECT_EQ(end.state, "stopped");
    EXPECT_NEAR(end.trainerData["routeDistanceMeters"].get<double>(), s.route->totalDistanceMeters, 1);

    // Slower uphill than on the flat.
    RouteTrack track(*s.route);
    auto flat = track.positionAt(60).distanceMeters - track.positionAt(0).distanceMeters;
    double climbStart = 0;
    // Finds the time at which the rider passes 7000 m, in steps of 10 s. It ends only if the route
    // is longer than that, so a shorter route file would hang the test.
    while (track.positionAt(climbStart).distanceMeters < 7000)
        climbStart += 10;
    auto climb =
        track.positionAt(climbStart + 60).distanceMeters - track.positionAt(climbStart).distanceMeters;
    // Both distances cover 60 s, so comparing them compares speeds: the climb must be ridden at
    // less than half the pace of the start.
    EXPECT_LT(climb, flat / 2);
}
