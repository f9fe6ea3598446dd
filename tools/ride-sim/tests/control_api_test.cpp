/*
 * Drives the control endpoints under /sim/ and checks their effect in the JSON answers, on the
 * shared `sim` object and through the service's own endpoints. Time is passed in as offsets from
 * `t0` in milliseconds, so nothing waits. Steps within a test build on the state left by earlier
 * ones, so their order matters.
 */
#include "sim_fixture.h"

using namespace ridesim;
using nlohmann::json;

using ControlApiTest = SimFixture;

// Wrong content type gives 415, unreadable JSON gives 400 and an unknown path gives 404.
TEST_F(ControlApiTest, PostsMustBeJson)
{
    HttpRequest form{
        "POST", "/sim/faults", {{"content-type", "application/x-www-form-urlencoded"}}, "lanDrop=1"};
    EXPECT_EQ(control.handle(form, t0).status, 415);
    HttpRequest broken{"POST", "/sim/faults", {{"content-type", "application/json"}}, "{"};
    EXPECT_EQ(control.handle(broken, t0).status, 400);
    // The form body asked for lanDrop, so the flag still being off shows that a refused request
    // changes nothing.
    EXPECT_FALSE(sim.runtimeFaults().lanDrop);
    EXPECT_EQ(control.handle({"GET", "/sim/nothing", {}, ""}, t0).status, 404);
}

TEST_F(ControlApiTest, FaultsMergeReportAndClear)
{
    HttpResponse set = post("/sim/faults", {{"lanDrop", true}, {"slowMs", 9000}}, t0);
    EXPECT_EQ(set.status, 200);
    EXPECT_EQ(body(set)["faults"]["lanDrop"], true);
    // An unknown fault name is refused as a whole; the next check still finds slowMs at 9000 from
    // the first post.
    EXPECT_EQ(post("/sim/faults", {{"bogus", 1}}, t0).status, 400);
    EXPECT_EQ(body(control.handle({"GET", "/sim/status", {}, ""}, t0))["faults"]["slowMs"], 9000);
    EXPECT_EQ(body(control.handle({"DELETE", "/sim/faults", {}, ""}, t0))["faults"]["lanDrop"], false);
}

TEST_F(ControlApiTest, StartAndStopRides)
{
    std::string firstCode = sim.pairingCode();
    json status = body(post("/sim/ride/start", {{"scenario", "base-ride"}}, t0 + 50'000));
    EXPECT_EQ(status["ride"]["scenario"], "Base ride: Easy Miles");
    EXPECT_EQ(status["ride"]["state"], "countdown");
    // The fixture has already started a ride, so this one is number 2, and it gets a pairing code
    // of its own.
    EXPECT_EQ(status["ride"]["number"], 2);
    EXPECT_NE(sim.pairingCode(), firstCode);

    HttpResponse bad = post("/sim/ride/start", {{"scenario", "/no/such.json"}}, t0);
    EXPECT_EQ(bad.status, 400);
    // The error has to name the file that could not be loaded.
    EXPECT_NE(body(bad)["error"].get<std::string>().find("/no/such.json"), std::string::npos);

    // With a side given, the stop is set as a fault for that side; without one, as further down,
    // the ride itself stops.
    EXPECT_EQ(body(post("/sim/ride/stop", {{"side", "lan"}}, t0 + 70'000))["faults"]["stop"], "lan");
    EXPECT_EQ(post("/sim/ride/stop", {{"side", "phone"}}, t0).status, 400);
    json stopped = body(post("/sim/ride/stop", json::object(), t0 + 80'000));
    EXPECT_EQ(stopped["ride"]["state"], "stopped");
    // A stop on the lan side alone would not show in the service's stream, so this proves the full
    // stop.
    EXPECT_EQ(body(get("/api/v1/ride-stream", t0 + 90'000))["state"]["state"], "stopped");
}

TEST_F(ControlApiTest, MintsSessionsAndConfiguresSignInAndRelease)
{
    json session = body(post("/sim/session", {{"email", "e2e@orvane.test"}, {"ttlSeconds", 30}}, t0));
    std::string email;
    // With a life of 30 s the token is valid at 29 s and expired at 30 s: the second named by
    // `exp` no longer counts.
    EXPECT_EQ(sim.tokens().checkAccess(session["accessToken"].get<std::string>(), t0 / 1000 + 29, &email),
              TokenIssuer::Check::valid);
    EXPECT_EQ(email, "e2e@orvane.test");
    EXPECT_EQ(sim.tokens().checkAccess(session["accessToken"].get<std::string>(), t0 / 1000 + 30),
              TokenIssuer::Check::expired);

    EXPECT_EQ(body(post("/sim/sign-in", {{"mode", "waitlist"}}, t0))["mode"], "waitlist");
    EXPECT_EQ(post("/sim/sign-in", {{"mode", "maybe"}}, t0).status, 400);
    // The mode is not sent here, so either sign-in setting can be changed by itself.
    EXPECT_EQ(body(post("/sim/sign-in", {{"echoState", false}}, t0))["echoState"], false);
    EXPECT_FALSE(sim.settings().echoState);
    EXPECT_EQ(post("/sim/sign-in", {{"echoState", "no"}}, t0).status, 400);

    // A null version is legal and switches the feed off, which then answers 204; a number is an
    // error.
    EXPECT_EQ(body(post("/sim/release", {{"version", nullptr}}, t0))["version"], nullptr);
    EXPECT_EQ(get("/desktop/releases/latest.json", t0, false).status, 204);
    EXPECT_EQ(post("/sim/release", {{"version", 5}}, t0).status, 400);
    json key = body(control.handle({"GET", "/sim/release/public-key", {}, ""}, t0));
    EXPECT_EQ(key["publicKey"], sim.signer().publicKeyBase64());
}

TEST_F(ControlApiTest, ReportsRequestsAndPairings)
{
    get("/api/v1/me", t0);
    // Recorded by hand, since no client pairs in this test.
    sim.record(PairingRecord{t0, "123456", false});
    json requests = body(control.handle({"GET", "/sim/requests", {}, ""}, t0));
    // One entry, although a control request has been made too: calls to the control endpoints stay
    // out of the log.
    ASSERT_EQ(requests["requests"].size(), 1u);
    EXPECT_EQ(requests["requests"][0]["path"], "/api/v1/me");
    EXPECT_EQ(requests["requests"][0]["status"], 200);
    json pairings = body(control.handle({"GET", "/sim/pairings", {}, ""}, t0));
    EXPECT_EQ(pairings["pairings"][0]["code"], "123456");
    EXPECT_EQ(pairings["pairings"][0]["accepted"], false);
    control.handle({"DELETE", "/sim/requests", {}, ""}, t0);
    EXPECT_TRUE(sim.requests().empty());
}
