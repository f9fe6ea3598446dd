/*
 * Answers the simulated service's HTTP requests. They enter through handle(), which reads the
 * faults in force at that time, judges the bearer token, and then drops the connection, answers
 * with the fault's status, or passes the request to route(). route() picks an endpoint by path,
 * and the endpoint methods build their answers from the one shared Simulation. Whichever way it
 * went, handle() then sets the delay and records the request. Times arrive in milliseconds, while
 * the token issuer takes seconds, hence the divisions by 1000.
 */
#include "service/service_api.h"

#include <charconv>
#include <ctime>

#include "service/sign_in_page.h"

namespace ridesim {
namespace {

using nlohmann::json;

// The returned text is more than a label: route() compares it with "valid" and "expired" to choose
// its 401 message, and the request record stores it. Changing a name here changes both.
const char* checkName(TokenIssuer::Check check)
{
    switch (check) {
    case TokenIssuer::Check::valid:
        return "valid";
    case TokenIssuer::Check::expired:
        return "expired";
    default:
        return "invalid";
    }
}

// Drops the milliseconds, so 1700000000999 gives 2023-11-14T22:13:20Z. The Z in the format is
// literal text and is right only because gmtime_r yields UTC.
std::string rfc3339(std::int64_t ms)
{
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

constexpr const char* platformKey = "linux-x86_64";

} // namespace

// The feed's URL and the check in releaseDownload() both build the name here, so what is
// advertised is what is served. Version 0.4.102 gives orvane-0.4.102-linux-x86_64.tar.gz.
std::string ServiceApi::archiveName(const std::string& version)
{
    return "orvane-" + version + "-" + platformKey + ".tar.gz";
}

HttpResponse ServiceApi::handle(const HttpRequest& request, std::int64_t nowMs)
{
    std::string path = request.path();
    FaultSet faults = sim_.faultsAt(nowMs);

    // "none" means that no bearer token came with the request; a token that fails the check reads
    // "invalid" instead.
    std::string auth = "none";
    if (auto token = request.bearerToken())
        auth = checkName(sim_.tokens().checkAccess(*token, nowMs / 1000));

    HttpResponse response;
    bool apiPath = path.starts_with("/api/");
    // The outage is tested first, so it wins over an error status set at the same time, and it
    // covers the sign-in and release paths as well as the API.
    if (faults.serviceOutage) {
        response.dropConnection = true;
    } else if (faults.errorAppliesTo(path) && (apiPath || !faults.errorPaths.empty())) {
        // With no errorPaths given, only paths under /api/ fail; with some given, errorAppliesTo()
        // decides alone. The dereference relies on that call being true only when a status is set.
        response = HttpResponse::error(*faults.errorStatus, "simulated failure");
    } else {
        // Only this branch reaches the endpoints, so a faulted request has no side effect there: a
        // refresh during an outage does not spend its token.
        response = route(request, nowMs, auth);
    }
    // Nothing sleeps here; the delay is only noted on the response, dropped connections included.
    response.delayMs = faults.slowMs;
    // Status 0 in the record stands for a dropped connection, which never had a status.
    sim_.record({nowMs, request.method, path, response.dropConnection ? 0 : response.status, auth});
    return response;
}

// For the paths handled here the method is checked before anything else, so a POST to /api/v1/me
// without a token gets 405, not 401.
HttpResponse ServiceApi::route(const HttpRequest& request, std::int64_t nowMs, const std::string& auth)
{
    std::string path = request.path();
    const bool get = request.method == "GET";
    auto needs = [&](const char* method) { return request.method == method; };

    if (path == "/api/v1/ride-stream" || path == "/api/v1/active-ride" || path == "/api/v1/me") {
        if (!get)
            return HttpResponse::error(405, "method not allowed");
        if (auth != "valid")
            return HttpResponse::error(401, auth == "expired" ? "access token expired" : "unauthorized");
        if (path == "/api/v1/ride-stream")
            return rideStream(nowMs);
        if (path == "/api/v1/active-ride")
            return activeRide(nowMs);
        std::string email;
        // A second check of the same token at the same time, made only to obtain the e-mail. The
        // dereference holds because auth can be "valid" only if a bearer token was present.
        sim_.tokens().checkAccess(*request.bearerToken(), nowMs / 1000, &email);
        return HttpResponse::json(200, {{"email", email}});
    }
    if (path == "/api/v1/auth/refresh") {
        if (!needs("POST"))
            return HttpResponse::error(405, "method not allowed");
        return refresh(request, nowMs);
    }
    if (path == "/api/v1/auth/google") {
        if (!get)
            return HttpResponse::error(405, "method not allowed");
        // A missing parameter compares unequal too, so leaving out platform also gives 400.
        if (request.query("platform") != "desktop")
            return HttpResponse::error(400, "platform must be desktop");
        return HttpResponse::json(200, {{"url", sim_.baseUrl() + "/login"}});
    }
    if (path == "/login") {
        if (!get)
            return HttpResponse::error(405, "method not allowed");
        return signInPage(request, nowMs);
    }
    // Must stay ahead of the prefix test below, which would take latest.json for an archive name
    // and answer 404.
    if (path == "/desktop/releases/latest.json") {
        if (!get)
            return HttpResponse::error(405, "method not allowed");
        return releaseFeed(nowMs);
    }
    if (path.starts_with("/desktop/releases/")) {
        if (!get)
            return HttpResponse::error(405, "method not allowed");
        return releaseDownload(path);
    }
    return HttpResponse::error(404, "not found");
}

// The cases narrow in order: no ride yet gives no state at all, a stopped ride or service-side
// stop gives "stopped", and a stale feed gives the real state but claims to be inactive. A
// finished ride therefore still reads "stopped" under staleFeed.
HttpResponse ServiceApi::rideStream(std::int64_t nowMs)
{
    auto frame = sim_.serviceFrameAt(nowMs);
    FaultSet faults = sim_.faultsAt(nowMs);
    if (!frame)
        return HttpResponse::json(200, {{"active", false}});
    if (frame->state == "stopped" || faults.stopsService())
        return HttpResponse::json(200, {{"active", false}, {"state", {{"state", "stopped"}}}});
    if (faults.staleFeed)
        return HttpResponse::json(200, {{"active", false}, {"state", {{"state", frame->state}}}});

    const RideTimeline& timeline = sim_.timeline();
    // Takes off the relay delay so that the ghosts belong to the same moment as the frame: with a
    // delay of 3000, a request at 11 s uses the clock at 8 s. The dereferences rely on the frame
    // above, which exists only once a ride has begun at that earlier time.
    double clock = *sim_.clock().clockAt(nowMs - sim_.relayDelayMs());
    json body = {
        {"active", true},
        {"state", {{"state", frame->state}}},
        {"data", frame->trainerData},
        {"events", frame->events},
        {"countdown", frame->countdown},
        {"ghostIntervals",
         {{"ghosts", timeline.ghostsAt(clock, *sim_.clock().startedAtMs(), sim_.clock().timeFactor())}}}};
    // The interval and the two plans are left out when null, whereas countdown above is sent even
    // as null. Clients have to tell the two apart.
    if (!frame->interval.is_null())
        body["interval"] = frame->interval;
    if (auto plan = timeline.workoutPlan(); !plan.is_null())
        body["workoutPlan"] = plan;
    if (auto route = timeline.routePlan(); !route.is_null())
        body["routePlan"] = route;
    return HttpResponse::json(200, body);
}

HttpResponse ServiceApi::activeRide(std::int64_t nowMs)
{
    if (!sim_.rideRunningAt(nowMs) || sim_.faultsAt(nowMs).stopsService())
        return HttpResponse::json(200, {{"active", false}});
    return HttpResponse::json(200, {{"active", true},
                                    {"wsHost", "127.0.0.1"},
                                    {"wsPort", sim_.wsPort()},
                                    {"pairingCode", sim_.pairingCode()}});
}

HttpResponse ServiceApi::refresh(const HttpRequest& request, std::int64_t nowMs)
{
    // With exceptions turned off, a malformed body parses to a discarded value, which is not an
    // object and so falls into the 400 below.
    auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string())
        return HttpResponse::error(400, "body must be a JSON object with refreshToken");
    std::string token = body["refreshToken"].get<std::string>();
    // The token is revoked as well as refused, so it stays useless after the fault is cleared.
    if (sim_.faultsAt(nowMs).refreshRejected) {
        sim_.tokens().revoke(token);
        return HttpResponse::error(401, "refresh token rejected");
    }
    auto pair = sim_.tokens().rotate(token, nowMs / 1000);
    if (!pair)
        return HttpResponse::error(401, "unknown or revoked refresh token");
    return HttpResponse::json(200,
                              {{"accessToken", pair->accessToken}, {"refreshToken", pair->refreshToken}});
}

// Checks the port before it issues any token. Redirect mode without a port falls through to the
// page, since there is no receiver to redirect to.
HttpResponse ServiceApi::signInPage(const HttpRequest& request, std::int64_t nowMs)
{
    std::optional<int> port;
    if (auto desktop = request.query("desktop")) {
        int value = 0;
        auto [end, ec] = std::from_chars(desktop->data(), desktop->data() + desktop->size(), value);
        // The end check refuses trailing text, which from_chars would otherwise leave unread:
        // "80/evil" yields 80 but stops at the slash. An empty value fails through ec, and 70000
        // through the range.
        if (ec != std::errc{} || end != desktop->data() + desktop->size() || value < 1 || value > 65535)
            return HttpResponse::error(400, "desktop must be a port number from 1 to 65535");
        port = value;
    }

    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.headers.push_back({"Cache-Control", "no-store"});
    std::string email = sim_.email();
    // The app's state goes back as it came, unless this run plays a service that drops it.
    std::optional<std::string> state = sim_.settings().echoState ? request.query("state") : std::nullopt;
    // Returns before issue(), so a waitlisted visitor causes no tokens to be made.
    if (sim_.settings().signInMode == SignInMode::waitlist) {
        response.body = signInPageHtml(std::nullopt, waitlistLink(state), email, true);
        return response;
    }
    TokenPair tokens = sim_.tokens().issue(email, nowMs / 1000);
    std::optional<std::string> receiver;
    if (port)
        receiver = receiverUrl(*port, tokens, email, state);
    if (receiver && sim_.settings().signInMode == SignInMode::redirect) {
        response.status = 302;
        response.headers.push_back({"Location", *receiver});
        response.body.clear();
        return response;
    }
    response.body = signInPageHtml(receiver, callbackLink(tokens, email, state), email, false);
    return response;
}

HttpResponse ServiceApi::releaseFeed(std::int64_t nowMs)
{
    const auto& version = sim_.settings().releaseVersion;
    if (!version) {
        HttpResponse none;
        none.status = 204;
        return none;
    }
    std::string archive = sim_.releaseArchive();
    // The altered bytes are only signed, never served: releaseDownload() still sends the plain
    // archive, so the signature is well formed but does not match it.
    std::string signed_ = sim_.badSignature ? archive + "tampered" : archive;
    std::string name = archiveName(*version);
    std::string signature = sim_.signer().signatureFile(signed_, "orvane " + *version + " " + platformKey);
    json feed = {{"version", *version},
                 {"notes", "Release " + *version + " served by ride-sim."},
                 {"pub_date", rfc3339(nowMs)},
                 {"platforms",
                  {{platformKey,
                    {{"url", sim_.baseUrl() + "/desktop/releases/" + name},
                     {"signature", base64Encode(signature)}}}}}};
    return HttpResponse::json(200, feed);
}

// Serves only the version now set; after a change, a URL from an earlier feed answers 404.
HttpResponse ServiceApi::releaseDownload(const std::string& path)
{
    const auto& version = sim_.settings().releaseVersion;
    if (!version || path != "/desktop/releases/" + archiveName(*version))
        return HttpResponse::error(404, "not found");
    HttpResponse response;
    response.contentType = "application/gzip";
    response.body = sim_.releaseArchive();
    return response;
}

} // namespace ridesim
