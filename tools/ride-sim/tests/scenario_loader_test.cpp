/*
 * Checks reading of scenario JSON from both ends. Packaged files go through loadScenarioFile and
 * must give rides with usable content, and small broken texts go through parseScenario and must
 * fail with a message that points at the right line. The broken texts form a table that feeds one
 * parameterised test, so a new error case needs only a new row. The packaged tests find their
 * files through a compile-time directory or by bare name through resolveScenarioPath.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "ride/timeline.h"
#include "scenario/scenario_loader.h"

using namespace ridesim;

TEST(ScenarioLoader, EveryPackagedScenarioLoadsAndHasALength)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RIDE_SIM_SCENARIO_DIR)) {
        // Adds the file's path to a failure inside this pass, which would otherwise not tell which
        // scenario broke.
        SCOPED_TRACE(entry.path().string());
        Scenario scenario = loadScenarioFile(entry.path());
        RideTimeline timeline(scenario);
        EXPECT_GT(timeline.lengthSeconds(), 0);
        EXPECT_GT(scenario.countdownSeconds, 0) << "every packaged ride has a pre-start count-down";
        EXPECT_FALSE(scenario.messages.empty());
        ++count;
    }
    // Without this floor an empty directory would pass, since the loop body would never run.
    EXPECT_GE(count, 5);
}

TEST(ScenarioLoader, RouteScenarioHasAPlausibleClimb)
{
    Scenario s = loadScenarioFile(resolveScenarioPath("route-climb"));
    // Fatal on purpose: the lines below dereference the route, so the test has to end here if
    // there is none.
    ASSERT_TRUE(s.route);
    EXPECT_GE(s.route->points.size(), 200u);
    double top = 0;
    for (const auto& p : s.route->points)
        top = std::max(top, p.ele);
    // The climb is measured from the first point to the highest one, not to the last, so a descent
    // after the summit doesn't count against it.
    EXPECT_GT(top - s.route->points.front().ele, 300);
    EXPECT_GE(s.route->plan["segments"].size(), 2u);
    EXPECT_FALSE(s.route->plan["landmarks"].empty());
    const auto& box = s.route->plan["boundingBox"];
    EXPECT_LT(box["minLat"].get<double>(), box["maxLat"].get<double>());
}

TEST(ScenarioLoader, ResolvesPackagedNamesAndLeavesPathsAlone)
{
    EXPECT_EQ(resolveScenarioPath("base-ride").filename(), "base-ride.json");
    // Resolving doesn't require the file to exist: the path comes back unchanged, and it is
    // loading that throws.
    EXPECT_EQ(resolveScenarioPath("/no/such/file.json"), std::filesystem::path("/no/such/file.json"));
    EXPECT_THROW(loadScenarioFile("/no/such/file.json"), ScenarioError);
}

struct BadScenario {
    const char* what;
    const char* text;
    const char* expected; // prefix "f.json:LINE:" and a piece of the message
    const char* message;
};

class ScenarioErrors : public testing::TestWithParam<BadScenario> {};

TEST_P(ScenarioErrors, NameFileLineAndProblem)
{
    const auto& c = GetParam();
    try {
        parseScenario(c.text, "f.json");
        // Reached only if the parser accepts the text. FAIL records the failure and returns, so
        // the handler below doesn't run.
        FAIL() << "accepted: " << c.what;
    } catch (const ScenarioError& e) {
        std::string text = e.what();
        EXPECT_TRUE(text.starts_with(c.expected)) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioErrors,
    testing::Values(
        BadScenario{"syntax", "{\n  \"name\": \"x\",\n  \"durationSeconds\": 10,,\n}",
                    "f.json:3:", "not valid JSON"},
        BadScenario{"missing duration",
                    "{\n\"name\": \"x\",\n\"workoutPlan\": {\"intervals\": [\n  {\"powerStartPct\": 50, "
                    "\"durationSeconds\": 5},\n  {\"powerStartPct\": 60}\n]}\n}",
                    "f.json:5:", "missing number \"durationSeconds\""},
        BadScenario{"wrong type", "{\n\"name\": \"x\",\n\"durationSeconds\": \"long\"\n}",
                    "f.json:3:", "\"durationSeconds\" must be a number"},
        BadScenario{"unknown field", "{\n\"name\": \"x\",\n\"durationSeconds\": 5,\n\"duraton\": 5\n}",
                    "f.json:4:", "unknown field \"duraton\""},
        BadScenario{"bad ramp type",
                    "{\"name\": \"x\", \"workoutPlan\": {\"intervals\": [\n{\"intervalType\": \"zigzag\", "
                    "\"durationSeconds\": 5, \"powerStartPct\": 1}]}}",
                    "f.json:2:", "\"intervalType\" must be"},
        BadScenario{"bad fault",
                    "{\"name\": \"x\", \"durationSeconds\": 5,\n\"faults\": [\n {\"atSeconds\": 1, "
                    "\"set\": {\"lanDorp\": true}}]}",
                    "f.json:3:", "unknown fault \"lanDorp\""},
        BadScenario{"no length", "{\"name\": \"x\"}", "f.json:1:", "the ride has no length"},
        BadScenario{
            "route going back",
            "{\"name\": \"x\", \"route\": {\"points\": [\n{\"lat\":1,\"lon\":1,\"ele\":1,\"dist\":0},\n"
            "{\"lat\":1,\"lon\":1,\"ele\":1,\"dist\":50},\n{\"lat\":1,\"lon\":1,\"ele\":1,\"dist\":20}]}}",
            "f.json:4:", "must not decrease"},
        BadScenario{"hr band upside down",
                    "{\"name\": \"x\", \"workoutPlan\": {\"intervals\": [{\"durationSeconds\": 5, "
                    "\"powerStartPct\": 50,\n \"hrTargetLowBpm\": 150, \"hrTargetHighBpm\": 140}]}}",
                    "f.json:2:", "must not be below"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "hr band upside down"
        // becomes "hr_band_upside_down". Names must also differ within the suite, so two rows may
        // not share the same description.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });
