/*
 * Sends requests straight into ServiceApi::handle() and checks status, headers, body and the
 * request log, without a network. The fixture supplies a simulation whose ride starts at `t0`,
 * plus a bearer token that get() attaches unless told not to. The short ride has a 2 s countdown
 * and 15 s of riding, so ride time is the offset from `t0` less two seconds, and the ride is over
 * at 17 s. Tests change settings and faults on the shared simulation between requests, and the
 * service reads them afresh each time.
 */
#include <sodium.h>

#include "minisign_cli.h"
#include "sim_fixture.h"

using namespace ridesim;
using nlohmann::json;

using ServiceApiTest = SimFixture;

// Runs the same refusals against the three endpoints that need a token; the trace names the path
// when one fails.
TEST_F(ServiceApiTest, BearerEndpointsRefuseMissingBadAndExpiredTokens)
{
    for (const char* path : {"/api/v1/ride-stream", "/api/v1/active-ride", "/api/v1/me"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(path, t0).status, 200);
        EXPECT_EQ(get(path, t0, false).status, 401);
        // 601 s after `t0` is past the life of the fixture's token.
        EXPECT_EQ(get(path, t0 + 601'000).status, 401) << "expired";
        // One extra character at the end spoils the signature, so the token counts as invalid, not
        // expired.
        HttpRequest bad{"GET", path, {{"authorization", "Bearer " + token + "x"}}, ""};
        EXPECT_EQ(service.handle(bad, t0).status, 401);
        // The token is good here, so the 405 can only come from the method.
        HttpRequest post{"POST", path, {{"authorization", "Bearer " + token}}, ""};
        EXPECT_EQ(service.handle(post, t0).status, 405);
    }
    EXPECT_EQ(body(get("/api/v1/me", t0)), (json{{"email", "rider@orvane.test"}}));
    EXPECT_EQ(sim.requests().back().auth, "valid");
}

TEST_F(ServiceApiTest, RideStreamFollowsTheRideFromIdleToStopped)
{
    // A second simulation on which startRide() is never called, to see the stream before any ride.
    Simulation idle(loadScenarioFile(std::string(RIDE_SIM_FIXTURES) + "/short-ride.json"), {},
                    ReleaseSigner());
    ServiceApi idleService(idle);
    // The token has to come from this simulation's own issuer: each issuer makes its own key, so
    // the fixture's token would be refused.
    std::string idleToken = idle.tokens().issue("x", t0 / 1000).accessToken;
    HttpRequest request{"GET", "/api/v1/ride-stream", {{"authorization", "Bearer " + idleToken}}, ""};
    // Compares the whole body: before a ride there is no state field, unlike after one.
    EXPECT_EQ(body(idleService.handle(request, t0)), (json{{"active", false}}));

    // Half a second in, 1.5 s of the countdown remain and are reported as 2.
    json countdown = body(get("/api/v1/ride-stream", t0 + 500));
    EXPECT_EQ(countdown["active"], true);
    EXPECT_EQ(countdown["state"]["state"], "countdown");
    EXPECT_EQ(countdown["countdown"]["secondsRemaining"], 2);
    EXPECT_FALSE(countdown.contains("interval"));

    // 8 s after the start, less the 2 s countdown, is ride second 6.
    json riding = body(get("/api/v1/ride-stream", t0 + 8'000));
    EXPECT_EQ(riding["state"]["state"], "started");
    EXPECT_EQ(riding["data"]["elapsedSeconds"], 6);
    EXPECT_EQ(riding["interval"]["index"], 1);
    EXPECT_EQ(riding["workoutPlan"]["intervals"].size(), 3u);
    EXPECT_EQ(riding["events"][0]["message"], "Halfway");
    EXPECT_EQ(riding["ghostIntervals"]["ghosts"].size(), 1u);
    EXPECT_TRUE(riding["countdown"].is_null());
    EXPECT_FALSE(riding.contains("routePlan"));

    // 2 s of countdown and 15 s of riding end exactly here, and the answer shrinks to the stopped
    // state.
    EXPECT_EQ(body(get("/api/v1/ride-stream", t0 + 17'000)),
              (json{{"active", false}, {"state", {{"state", "stopped"}}}}));
}

TEST_F(ServiceApiTest, RideStreamLagsTheTrainerAppByTheRelayDelay)
{
    // The setting overrides the scenario's own delay.
    sim.settings().relayDelayMs = 3000;
    // With 3 s of delay the service looks at the moment one second before the start, so it sees no
    // ride at all, not a countdown.
    EXPECT_EQ(body(get("/api/v1/ride-stream", t0 + 2'000)), (json{{"active", false}}));
    // 11 s less 3 s of delay and 2 s of countdown gives ride second 6, the same sample that an
    // undelayed service shows at 8 s.
    EXPECT_EQ(body(get("/api/v1/ride-stream", t0 + 11'000))["data"]["elapsedSeconds"], 6);
}

TEST_F(ServiceApiTest, ActiveRideGivesTheLanAddressOnlyWhileTheRideRuns)
{
    json active = body(get("/api/v1/active-ride", t0 + 3'000));
    EXPECT_EQ(active["active"], true);
    EXPECT_EQ(active["wsHost"], "127.0.0.1");
    EXPECT_EQ(active["wsPort"], 8788);
    EXPECT_EQ(active["pairingCode"], sim.pairingCode());
    EXPECT_EQ(sim.pairingCode().size(), 6u);
    // The address, port and code vanish together at the end of the ride; only the active flag is
    // left.
    EXPECT_EQ(body(get("/api/v1/active-ride", t0 + 17'000)), (json{{"active", false}}));
}

TEST_F(ServiceApiTest, RefreshRotatesThePairAndRefusesSpentOrUnknownTokens)
{
    TokenPair pair = sim.tokens().issue("rider@orvane.test", t0 / 1000);
    HttpResponse first = post("/api/v1/auth/refresh", {{"refreshToken", pair.refreshToken}}, t0);
    ASSERT_EQ(first.status, 200);
    json fresh = body(first);
    EXPECT_EQ(sim.tokens().checkAccess(fresh["accessToken"].get<std::string>(), t0 / 1000),
              TokenIssuer::Check::valid);
    // The first refresh spent this token, so using it again is refused just like an unknown one.
    EXPECT_EQ(post("/api/v1/auth/refresh", {{"refreshToken", pair.refreshToken}}, t0).status, 401);
    EXPECT_EQ(post("/api/v1/auth/refresh", {{"refreshToken", "nope"}}, t0).status, 401);
    // A body without refreshToken is a malformed request, 400, whereas a token that is not
    // accepted gives 401.
    EXPECT_EQ(post("/api/v1/auth/refresh", {{"token", "x"}}, t0).status, 400);
    EXPECT_EQ(get("/api/v1/auth/refresh", t0).status, 405);

    // The token used here is the unspent one from the first refresh, so only the fault can explain
    // the refusal.
    sim.runtimeFaults().refreshRejected = true;
    EXPECT_EQ(post("/api/v1/auth/refresh", {{"refreshToken", fresh["refreshToken"]}}, t0).status, 401);
    sim.runtimeFaults().refreshRejected = false;
    EXPECT_EQ(post("/api/v1/auth/refresh", {{"refreshToken", fresh["refreshToken"]}}, t0).status, 401)
        << "a rejected refresh token stays revoked";
}

// Walks through the ways of signing in: the page with a receiver, the page without one, bad ports,
// the redirect and the waiting list.
TEST_F(ServiceApiTest, SignInRoads)
{
    EXPECT_EQ(body(get("/api/v1/auth/google?platform=desktop", t0, false)),
              (json{{"url", "http://127.0.0.1:8787/login"}}));
    EXPECT_EQ(get("/api/v1/auth/google?platform=web", t0, false).status, 400);

    HttpResponse page = get("/login?desktop=45678", t0, false);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // The searched text stops before the first "&", which the page would show as "&amp;".
    EXPECT_NE(page.body.find("url=http://127.0.0.1:45678/?accessToken="), std::string::npos);
    EXPECT_NE(page.body.find("orvane://auth/callback?accessToken="), std::string::npos);
    EXPECT_NE(page.body.find("Copy link"), std::string::npos);
    EXPECT_NE(page.body.find("email=rider%40orvane.test"), std::string::npos);

    // Without a port there is nowhere to forward to, so the page must not refresh and offers only
    // the callback link.
    HttpResponse fallback = get("/login", t0, false);
    EXPECT_EQ(fallback.body.find("http-equiv=\"refresh\""), std::string::npos);
    EXPECT_NE(fallback.body.find("orvane://auth/callback?accessToken="), std::string::npos);

    // In turn: below the range, above it, text after the number (%2F is a slash), and nothing to
    // parse.
    for (const char* bad :
         {"/login?desktop=0", "/login?desktop=70000", "/login?desktop=80%2Fevil", "/login?desktop="})
        EXPECT_EQ(get(bad, t0, false).status, 400) << bad;

    sim.settings().signInMode = SignInMode::redirect;
    HttpResponse redirect = get("/login?desktop=45678", t0, false);
    EXPECT_EQ(redirect.status, 302);
    ASSERT_EQ(redirect.headers.back().first, "Location");
    std::string location = redirect.headers.back().second;
    EXPECT_TRUE(location.starts_with("http://127.0.0.1:45678/?accessToken=")) << location;
    HttpRequest parsed{"GET", location.substr(location.find('/', 7)), {}, ""};
    auto access = parsed.query("accessToken");
    ASSERT_TRUE(access);
    EXPECT_EQ(sim.tokens().checkAccess(*access, t0 / 1000), TokenIssuer::Check::valid);
    // Rotation succeeds only for a refresh token that the issuer knows, so the redirect carries a
    // working pair and not just text of the right shape. It also spends the token.
    EXPECT_TRUE(sim.tokens().rotate(*parsed.query("refreshToken"), t0 / 1000));
    EXPECT_EQ(parsed.query("email"), "rider@orvane.test");

    sim.settings().signInMode = SignInMode::waitlist;
    HttpResponse waitlist = get("/login?desktop=45678", t0, false);
    EXPECT_NE(waitlist.body.find("orvane://auth/callback?error=waitlist"), std::string::npos);
    // The port was given here too, yet no token may appear anywhere on the page.
    EXPECT_EQ(waitlist.body.find("accessToken"), std::string::npos);
}

TEST_F(ServiceApiTest, TheSignInSendsTheAppsStateBackUnlessToldToDropIt)
{
    // Letters, digits, "-" and "_" need no percent-encoding, so the state can be searched for as
    // it stands.
    const std::string state = "q7Vd0_5ZQm-3yJ8c1xKf2A";
    HttpResponse page = get("/login?desktop=45678&state=" + state, t0, false);
    // Both the forward to the receiver and the callback link carry it.
    auto at = [&](const std::string& text) { return page.body.find(text); };
    EXPECT_NE(at("url=http://127.0.0.1:45678/?accessToken="), std::string::npos);
    // The closing quote shows that the state ends the forwarding address, and `</code>` below that
    // it ends the callback link.
    EXPECT_NE(at("&amp;state=" + state + "\">"), std::string::npos);
    EXPECT_NE(at("&amp;state=" + state + "</code>"), std::string::npos);
    HttpResponse fallback = get("/login?state=" + state, t0, false);
    EXPECT_NE(fallback.body.find("&amp;state=" + state + "</code>"), std::string::npos);

    sim.settings().signInMode = SignInMode::redirect;
    HttpResponse redirect = get("/login?desktop=45678&state=" + state, t0, false);
    // A header is not HTML, so the separator is a plain "&" here.
    EXPECT_TRUE(redirect.headers.back().second.ends_with("&state=" + state))
        << redirect.headers.back().second;

    // With echoState off, the state is dropped although the app still sends it, in the redirect
    // and on the page alike.
    sim.settings().echoState = false;
    redirect = get("/login?desktop=45678&state=" + state, t0, false);
    EXPECT_EQ(redirect.headers.back().second.find("state="), std::string::npos);
    sim.settings().signInMode = SignInMode::page;
    page = get("/login?desktop=45678&state=" + state, t0, false);
    EXPECT_EQ(page.body.find("state="), std::string::npos);
}

TEST_F(ServiceApiTest, ReleaseFeedPointsAtASignedArchive)
{
    HttpResponse feed = get("/desktop/releases/latest.json", t0, false);
    ASSERT_EQ(feed.status, 200);
    json doc = body(feed);
    EXPECT_EQ(doc["version"], "0.4.102");
    // The date is the time of the request, not of a build: `t0` is 1700000000 s after the epoch.
    EXPECT_EQ(doc["pub_date"], "2023-11-14T22:13:20Z");
    const json& entry = doc["platforms"]["linux-x86_64"];
    std::string url = entry["url"];
    ASSERT_TRUE(url.starts_with("http://127.0.0.1:8787/desktop/releases/")) << url;

    // get() takes a path, so the base address is cut off the URL first.
    HttpResponse archive = get(url.substr(std::string("http://127.0.0.1:8787").size()), t0, false);
    EXPECT_EQ(archive.status, 200);
    EXPECT_EQ(archive.contentType, "application/gzip");
    // 0x1f is the first byte of a gzip stream. The cast keeps the comparison independent of
    // whether char is signed.
    EXPECT_EQ(static_cast<unsigned char>(archive.body[0]), 0x1f);

    // The signature is the Base64 of a minisign signature file over the served bytes, made with the
    // packaged key.
    std::string sig = entry["signature"];
    // Decoded data is shorter than its Base64 text, so a buffer of the text's size is enough;
    // `length` then gives the true size.
    std::vector<unsigned char> raw(sig.size());
    std::size_t length = 0;
    // With no end pointer passed, the call fails unless the whole text is Base64, so stray
    // characters at the end are caught too.
    ASSERT_EQ(sodium_base642bin(raw.data(), raw.size(), sig.data(), sig.size(), nullptr, &length, nullptr,
                                sodium_base64_VARIANT_ORIGINAL),
              0);
    std::string file(raw.begin(), raw.begin() + static_cast<long>(length));
    if (minisignInstalled()) {
        // On success the helper returns the comment held in the signature file, which names the
        // product, version and platform. One added byte must make it return nullopt.
        EXPECT_EQ(minisignVerify(sim.signer().publicKeyFile(), file, archive.body),
                  "orvane 0.4.102 linux-x86_64");
        EXPECT_EQ(minisignVerify(sim.signer().publicKeyFile(), file, archive.body + "x"), std::nullopt);
    } else {
        // A missing tool fails the test instead of skipping it, so an unchecked signature cannot
        // pass unnoticed.
        ADD_FAILURE() << "minisign is not installed: the feed's signature went unchecked";
    }

    sim.settings().releaseVersion.reset();
    EXPECT_EQ(get("/desktop/releases/latest.json", t0, false).status, 204);
    // The URL was good a moment ago; with no version set, neither the feed nor the archive is
    // served.
    EXPECT_EQ(get(url.substr(std::string("http://127.0.0.1:8787").size()), t0, false).status, 404);
}

TEST_F(ServiceApiTest, ServiceFaults)
{
    // 8 s is in the middle of the ride, so without a fault the stream would be active.
    const std::int64_t at = t0 + 8'000;
    // A reference into the simulation: assigning {} to it clears every runtime fault between the
    // steps.
    FaultSet& faults = sim.runtimeFaults();

    faults.serviceOutage = true;
    EXPECT_TRUE(get("/api/v1/ride-stream", at).dropConnection);
    EXPECT_TRUE(get("/desktop/releases/latest.json", at, false).dropConnection);
    faults = {};

    // The status set in the last pass, 500, stays in force after the loop, and the errorPaths
    // checks below depend on it.
    for (int status : {401, 500}) {
        faults.errorStatus = status;
        EXPECT_EQ(get("/api/v1/ride-stream", at).status, status);
        EXPECT_EQ(get("/desktop/releases/latest.json", at, false).status, 200) << "API paths only by default";
    }
    // Naming paths replaces the rule for the whole API: the stream works again and only the named
    // path fails.
    faults.errorPaths = {"/api/v1/active-ride"};
    EXPECT_EQ(get("/api/v1/ride-stream", at).status, 200);
    EXPECT_EQ(get("/api/v1/active-ride", at).status, 500);
    faults = {};

    faults.slowMs = 9000;
    // The delay is only reported on the response, so the test does not wait and the body is the
    // usual one.
    HttpResponse slow = get("/api/v1/ride-stream", at);
    EXPECT_EQ(slow.delayMs, 9000);
    EXPECT_EQ(body(slow)["active"], true);
    faults = {};

    faults.staleFeed = true;
    // A stale feed says inactive but keeps the true state "started", which sets it apart from a
    // stop.
    EXPECT_EQ(body(get("/api/v1/ride-stream", at)),
              (json{{"active", false}, {"state", {{"state", "started"}}}}));
    faults = {};

    faults.stop = "service";
    EXPECT_EQ(body(get("/api/v1/ride-stream", at))["state"]["state"], "stopped");
    EXPECT_EQ(body(get("/api/v1/active-ride", at))["active"], false);
    // `stop` holds one side at a time, so this also lifts the stop on the service.
    faults.stop = "lan";
    EXPECT_EQ(body(get("/api/v1/ride-stream", at))["active"], true) << "the service has not seen the stop";
    EXPECT_EQ(sim.lanFrameAt(at)->state, "stopped");
}

TEST_F(ServiceApiTest, ScenarioFaultsSwitchOnWithRideTime)
{
    Scenario s = loadScenarioFile(std::string(RIDE_SIM_FIXTURES) + "/short-ride.json");
    // The fault begins at ride second 5 and lasts 3 s, so it covers 5 up to but not including 8.
    // With the countdown that is 7 s to 10 s after `t0`, and the three requests fall just before,
    // at the start and at the end.
    s.faults.push_back({5, 3, {{"errorStatus", 500}}});
    Simulation scripted(std::move(s), {}, ReleaseSigner());
    scripted.startRide(t0);
    ServiceApi api(scripted);
    // This endpoint needs no token, and it lies under /api/, where an error status applies by
    // default.
    HttpRequest request{"GET", "/api/v1/auth/google?platform=desktop", {}, ""};
    EXPECT_EQ(api.handle(request, t0 + 6'900).status, 200);  // 4.9 s of ride
    EXPECT_EQ(api.handle(request, t0 + 7'000).status, 500);  // 5 s
    EXPECT_EQ(api.handle(request, t0 + 10'000).status, 200); // 8 s
}

// Makes four requests, one of them with a refresh token in its body and one with a query, and
// looks for traces of either in the log.
TEST_F(ServiceApiTest, RequestLogKeepsNoTokens)
{
    TokenPair pair = sim.tokens().issue("rider@orvane.test", t0 / 1000);
    post("/api/v1/auth/refresh", {{"refreshToken", pair.refreshToken}}, t0);
    get("/api/v1/me", t0);
    get("/login?desktop=4000", t0, false);
    get("/nowhere", t0, false);
    // Must stop the test on failure, since the lines below index up to 3.
    ASSERT_EQ(sim.requests().size(), 4u);
    EXPECT_EQ(sim.requests()[0].path, "/api/v1/auth/refresh");
    EXPECT_EQ(sim.requests()[1].auth, "valid");
    EXPECT_EQ(sim.requests()[3].status, 404);
    for (const auto& r : sim.requests()) {
        EXPECT_EQ(r.path.find(token), std::string::npos);
        // No question mark in a path means that the query string was cut off before recording, so
        // values passed there are not kept either.
        EXPECT_EQ(r.path.find('?'), std::string::npos);
    }
}
