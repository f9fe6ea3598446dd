/*
 * Checks how faults are written, merged and timed. A command-line flag is parsed into a JSON patch
 * with an optional schedule, a patch is merged into a `FaultSet`, and the faults in force at a
 * given moment come from the run-time set plus the schedule entries whose window is open. The
 * parser reports failure through an error string, whereas the merge returns a value that is truthy
 * when the patch was refused.
 */
#include <gtest/gtest.h>

#include "faults/fault_set.h"

using namespace ridesim;
using nlohmann::json;

TEST(FaultFlags, ParseNamesValuesAndTimes)
{
    // Each row pairs a flag with the patch and times it must yield. The form is a name, then
    // optionally `=value`, `@start` and `+duration`, so `lanGarbage@20+5` starts at 20 s and lasts
    // 5 s. A bare name takes a default: true for `lanDrop`, but "both" for `stop`.
    struct Case {
        const char* text;
        json patch;
        std::optional<double> at;
        std::optional<double> duration;
    } cases[] = {
        {"lanDrop", {{"lanDrop", true}}, {}, {}},
        {"staleFeed=false", {{"staleFeed", false}}, {}, {}},
        {"lanGarbage@20+5", {{"lanGarbage", true}}, 20, 5},
        {"errorStatus=401", {{"errorStatus", 401}}, {}, {}},
        {"slowMs=9000@30", {{"slowMs", 9000}}, 30, {}},
        {"trainerSilent@60+15", {{"trainerSilent", true}}, 60, 15},
        {"stop=lan@120", {{"stop", "lan"}}, 120, {}},
        {"stop", {{"stop", "both"}}, {}, {}},
        {"errorPaths=/api/v1/me,/api/v1/ride-stream",
         {{"errorPaths", {"/api/v1/me", "/api/v1/ride-stream"}}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto flag = parseFaultFlag(c.text, error);
        // The assertion has to stop the test here, because the lines below dereference the flag.
        ASSERT_TRUE(flag) << error;
        EXPECT_EQ(flag->patch, c.patch);
        // Only a flag with a start time carries a schedule. The scheduled entry then repeats the
        // patch of the flag.
        EXPECT_EQ(flag->scheduled.has_value(), c.at.has_value());
        if (flag->scheduled) {
            EXPECT_EQ(flag->scheduled->atSeconds, *c.at);
            EXPECT_EQ(flag->scheduled->durationSeconds, c.duration);
            EXPECT_EQ(flag->scheduled->patch, c.patch);
        }
    }
}

TEST(FaultFlags, RejectBadFlagsWithAReason)
{
    struct Case {
        const char* text;
        // The reason is a fragment looked up inside the message, so the wording around it may
        // change freely.
        const char* reason;
    } cases[] = {
        {"lanDorp", "unknown fault \"lanDorp\""}, {"errorStatus=abc", "whole number"},
        {"errorStatus=200", "from 400 to 599"},   {"slowMs=-5", "0 to 600000"},
        {"stop=phone", "\"service\", \"lan\""},   {"lanDrop=maybe", "true/false"},
        {"lanDrop@-3", "seconds >= 0"},           {"lanDrop@10+0", "seconds > 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseFaultFlag(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(FaultSet, PatchesMergeAndABadPatchChangesNothing)
{
    FaultSet faults;
    // False means success here: the merge returns something only when it refuses the patch.
    EXPECT_FALSE(applyFaultPatch(faults, {{"lanDrop", true}, {"slowMs", 9000}}));
    EXPECT_FALSE(applyFaultPatch(faults, {{"errorStatus", 500}}));
    EXPECT_TRUE(faults.lanDrop);
    EXPECT_EQ(faults.slowMs, 9000);
    EXPECT_EQ(faults.errorStatus, 500);

    // The status is a string where a number is needed, so the valid `lanDrop` beside it must be
    // ignored too.
    EXPECT_TRUE(applyFaultPatch(faults, {{"lanDrop", false}, {"errorStatus", "500"}}));
    EXPECT_TRUE(faults.lanDrop) << "a rejected patch is not applied in part";
    // Null is the way to clear an optional fault, as opposed to leaving its key out, which keeps
    // the old value.
    EXPECT_FALSE(applyFaultPatch(faults, {{"errorStatus", nullptr}}));
    EXPECT_FALSE(faults.errorStatus);
}

TEST(FaultSet, ErrorPathsNarrowTheErrorStatus)
{
    FaultSet faults;
    // Without an error status no path fails. With a status and no paths listed every path may
    // fail, and listing paths limits the error to those.
    EXPECT_FALSE(faults.errorAppliesTo("/api/v1/me"));
    faults.errorStatus = 401;
    EXPECT_TRUE(faults.errorAppliesTo("/api/v1/me"));
    faults.errorPaths = {"/api/v1/ride-stream"};
    EXPECT_FALSE(faults.errorAppliesTo("/api/v1/me"));
    EXPECT_TRUE(faults.errorAppliesTo("/api/v1/ride-stream"));
}

TEST(FaultSet, ScheduledFaultsApplyInsideTheirWindowOnly)
{
    // The first entry covers 30 s up to but not including 45 s (30 + 15). The second has no
    // duration, so it still holds at 1000 s.
    std::vector<ScheduledFault> schedule = {{30, 15, {{"lanDrop", true}}},
                                            {100, std::nullopt, {{"stop", "service"}}}};
    FaultSet runtime;
    runtime.slowMs = 100;
    struct Case {
        // No elapsed time means that no scheduled fault applies. The failure messages print this
        // case as -1.
        std::optional<double> elapsed;
        bool lanDrop;
        bool serviceStopped;
    } cases[] = {{std::nullopt, false, false}, {29.9, false, false}, {30, true, false},
                 {44.9, true, false},          {45, false, false},   {1000, false, true}};
    for (const auto& c : cases) {
        FaultSet f = effectiveFaults(runtime, schedule, c.elapsed);
        EXPECT_EQ(f.lanDrop, c.lanDrop) << c.elapsed.value_or(-1);
        EXPECT_EQ(f.stopsService(), c.serviceStopped) << c.elapsed.value_or(-1);
        EXPECT_FALSE(f.stopsLan());
        EXPECT_EQ(f.slowMs, 100) << "run-time faults stay";
    }
}
