/*
 * Routes HTTP requests for the simulator's control paths to changes or queries on the shared
 * Simulation, and answers in JSON. POST bodies are checked once, before routing, so the handlers
 * can rely on getting a JSON object and check only their own fields. The class keeps no state
 * beyond its reference to the Simulation. The caller passes in the time, and one request uses that
 * same value for both its change and the status it reports.
 */
#include "service/control_api.h"

#include "scenario/scenario_loader.h"

namespace ridesim {

using nlohmann::json;

HttpResponse ControlApi::handle(const HttpRequest& request, std::int64_t nowMs)
{
    const std::string path = request.path();
    const std::string& method = request.method;

    json body = json::object();
    // This check comes before any path is matched, so a POST to an unknown path with the wrong
    // content type gets 415, not 404. The prefix test lets parameters through, as in
    // "application/json; charset=utf-8".
    if (method == "POST") {
        auto type = request.header("content-type").value_or("");
        if (!type.starts_with("application/json"))
            return HttpResponse::error(415, "control requests must be sent as application/json");
        // An empty body stays the empty object from above, so a POST without fields runs on
        // defaults. With exceptions turned off, malformed text parses to a discarded value, which
        // is not an object, so the one test below catches both bad syntax and values such as [1].
        if (!request.body.empty())
            body = json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return HttpResponse::error(400, "body must be a JSON object");
    }

    if (path == "/sim/status" && method == "GET")
        return HttpResponse::json(200, status(nowMs));
    if (path == "/sim/requests" && method == "GET") {
        json list = json::array();
        for (const auto& r : sim_.requests())
            list.push_back({{"atMs", r.atMs},
                            {"method", r.method},
                            {"path", r.path},
                            {"status", r.status},
                            {"auth", r.auth}});
        return HttpResponse::json(200, {{"requests", list}});
    }
    if (path == "/sim/requests" && method == "DELETE") {
        sim_.clearRequests();
        return HttpResponse::json(200, {{"requests", json::array()}});
    }
    if (path == "/sim/pairings" && method == "GET") {
        json list = json::array();
        for (const auto& p : sim_.pairings())
            list.push_back({{"atMs", p.atMs}, {"code", p.code}, {"accepted", p.accepted}});
        return HttpResponse::json(200, {{"pairings", list}});
    }
    if (path == "/sim/ride/start" && method == "POST")
        return startRide(body, nowMs);
    if (path == "/sim/ride/stop" && method == "POST")
        return stopRide(body, nowMs);
    if (path == "/sim/faults" && method == "POST") {
        // The patch goes to the runtime faults, and a returned text means it was refused. The
        // answer is read through faultsAt for the current time, not from the set just patched.
        if (auto problem = applyFaultPatch(sim_.runtimeFaults(), body))
            return HttpResponse::error(400, *problem);
        return HttpResponse::json(200, {{"faults", sim_.faultsAt(nowMs).toJson()}});
    }
    if (path == "/sim/faults" && method == "DELETE") {
        // Only the runtime set is emptied here; the scenario's own scheduled faults are not
        // edited.
        sim_.runtimeFaults() = FaultSet{};
        return HttpResponse::json(200, {{"faults", sim_.faultsAt(nowMs).toJson()}});
    }
    if (path == "/sim/session" && method == "POST")
        return mintSession(body, nowMs);
    if (path == "/sim/sign-in" && method == "POST")
        return configureSignIn(body);
    if (path == "/sim/release" && method == "POST")
        return configureRelease(body);
    if (path == "/sim/release/public-key" && method == "GET")
        return HttpResponse::json(
            200, {{"publicKey", sim_.signer().publicKeyBase64()}, {"keyId", sim_.signer().keyIdHex()}});
    // A known path with the wrong method also ends here, so GET on "/sim/ride/start" gives 404.
    return HttpResponse::error(404, "unknown control request " + method + " " + path);
}

// Fields with nothing to report are sent as null instead of being left out, so a client can count
// on the same keys in each answer. With no frame the state reads "idle", and the pairing code
// stays null while the ride number is 0.
json ControlApi::status(std::int64_t nowMs) const
{
    auto frame = sim_.lanFrameAt(nowMs);
    auto clock = sim_.clock().clockAt(nowMs);
    // Both branches of each conditional are wrapped in json because they must share one type.
    json ride = {{"scenario", sim_.scenario().name},
                 {"number", sim_.rideNumber()},
                 {"state", frame ? json(frame->state) : json("idle")},
                 {"clockSeconds", clock ? json(*clock) : json(nullptr)},
                 {"elapsedSeconds", frame ? json(frame->elapsedSeconds) : json(nullptr)},
                 {"lengthSeconds", sim_.timeline().lengthSeconds()},
                 {"pairingCode", sim_.rideNumber() ? json(sim_.pairingCode()) : json(nullptr)}};
    return {
        {"ride", ride},
        {"faults", sim_.faultsAt(nowMs).toJson()},
        {"timeFactor", sim_.clock().timeFactor()},
        {"relayDelayMs", sim_.relayDelayMs()},
        {"httpPort", sim_.httpPort()},
        {"wsPort", sim_.wsPort()},
        {"signIn", toString(sim_.settings().signInMode)},
        {"releaseVersion", sim_.settings().releaseVersion ? json(*sim_.settings().releaseVersion) : json()}};
}

HttpResponse ControlApi::startRide(const json& body, std::int64_t nowMs)
{
    // The scenario is loaded in full before the simulation is touched, so a name that cannot be
    // resolved or a file that fails its checks with a ScenarioError leaves the current ride as it
    // was. Without a "scenario" field the optional stays empty and startRide gets no replacement.
    std::optional<Scenario> replacement;
    if (body.contains("scenario")) {
        if (!body["scenario"].is_string())
            return HttpResponse::error(400, "scenario must be a name or a path");
        try {
            replacement = loadScenarioFile(resolveScenarioPath(body["scenario"].get<std::string>()));
        } catch (const ScenarioError& e) {
            return HttpResponse::error(400, e.what());
        }
    }
    sim_.startRide(nowMs, std::move(replacement));
    return HttpResponse::json(200, status(nowMs));
}

HttpResponse ControlApi::stopRide(const json& body, std::int64_t nowMs)
{
    // The type is checked first because value() below throws when the key exists but does not hold
    // a string.
    if (body.contains("side") && !body["side"].is_string())
        return HttpResponse::error(400, "side must be \"service\", \"lan\" or \"both\"");
    std::string side = body.value("side", "both");
    if (side == "both") {
        sim_.stopRide(nowMs);
    } else if (side == "service" || side == "lan") {
        // Stopping one side is done as a runtime fault and does not call stopRide on the
        // simulation, which is kept for "both", the default.
        applyFaultPatch(sim_.runtimeFaults(), {{"stop", side}});
    } else {
        return HttpResponse::error(400, "side must be \"service\", \"lan\" or \"both\"");
    }
    return HttpResponse::json(200, status(nowMs));
}

HttpResponse ControlApi::mintSession(const json& body, std::int64_t nowMs)
{
    // A missing email, or one that is not a string, falls back to the simulation's current
    // address.
    std::string email =
        body.contains("email") && body["email"].is_string() ? body["email"].get<std::string>() : sim_.email();
    std::optional<int> ttl;
    if (body.contains("ttlSeconds")) {
        // A number written as 60 passes, while 60.0 is a floating-point value in JSON terms here
        // and is refused. If the field is absent, the empty optional leaves the lifetime to the
        // token issuer.
        if (!body["ttlSeconds"].is_number_integer())
            return HttpResponse::error(400, "ttlSeconds must be a whole number");
        ttl = body["ttlSeconds"].get<int>();
    }
    // The issuer is given whole seconds, so 1500 ms becomes 1.
    TokenPair pair = sim_.tokens().issue(email, nowMs / 1000, ttl);
    return HttpResponse::json(
        200, {{"accessToken", pair.accessToken}, {"refreshToken", pair.refreshToken}, {"email", email}});
}

// Absent fields keep their settings, so an empty object just reads the current ones. Fields are
// applied in turn: a 400 for "email" comes after a valid "mode" in the same body has taken effect.
HttpResponse ControlApi::configureSignIn(const json& body)
{
    if (body.contains("mode")) {
        // A value that is not a string becomes nullopt, so it gets the same error as an unknown
        // mode name.
        auto mode =
            body["mode"].is_string() ? parseSignInMode(body["mode"].get<std::string>()) : std::nullopt;
        if (!mode)
            return HttpResponse::error(400, "mode must be \"page\", \"redirect\" or \"waitlist\"");
        sim_.settings().signInMode = *mode;
    }
    if (body.contains("email")) {
        if (!body["email"].is_string())
            return HttpResponse::error(400, "email must be a text");
        sim_.settings().email = body["email"].get<std::string>();
    }
    if (body.contains("echoState")) {
        if (!body["echoState"].is_boolean())
            return HttpResponse::error(400, "echoState must be true or false");
        sim_.settings().echoState = body["echoState"].get<bool>();
    }
    // The address comes from sim_.email(), which is also what mintSession falls back to.
    return HttpResponse::json(200, {{"mode", toString(sim_.settings().signInMode)},
                                    {"email", sim_.email()},
                                    {"echoState", sim_.settings().echoState}});
}

HttpResponse ControlApi::configureRelease(const json& body)
{
    // Three cases differ here: an absent version keeps the current one, null clears it, and a
    // non-empty string replaces it. An empty string is refused, so clearing has to be asked for
    // with null.
    if (body.contains("version")) {
        const json& v = body["version"];
        if (v.is_null())
            sim_.settings().releaseVersion.reset();
        else if (v.is_string() && !v.get<std::string>().empty())
            sim_.settings().releaseVersion = v.get<std::string>();
        else
            return HttpResponse::error(400, "version must be a version text or null");
    }
    if (body.contains("badSignature")) {
        if (!body["badSignature"].is_boolean())
            return HttpResponse::error(400, "badSignature must be true or false");
        sim_.badSignature = body["badSignature"].get<bool>();
    }
    auto& version = sim_.settings().releaseVersion;
    // A cleared version is reported as null, the same form that clears it on input.
    return HttpResponse::json(
        200, {{"version", version ? json(*version) : json()}, {"badSignature", sim_.badSignature}});
}

} // namespace ridesim
