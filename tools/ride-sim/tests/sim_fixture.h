/*
 * Gives the tests a running simulation with HTTP-style helpers around it. The constructor loads
 * the short ride, sets the ports, starts the ride and issues an access token, all at the same
 * fixed time. get and post then build requests and pass them straight to the routers, with the
 * time given by the caller, so results don't depend on the real clock.
 */
#pragma once

#include <gtest/gtest.h>

#include "scenario/scenario_loader.h"
#include "service/control_api.h"
#include "service/service_api.h"
#include "sim/simulation.h"

// A simulator on the short fixture ride, started at `t0`, with a service and control router.
class SimFixture : public testing::Test {
  protected:
    // Milliseconds since the epoch; the token issuer is given this divided by 1000.
    static constexpr std::int64_t t0 = 1'700'000'000'000;

    SimFixture()
        : sim(ridesim::loadScenarioFile(std::string(RIDE_SIM_FIXTURES) + "/short-ride.json"), settings(),
              ridesim::ReleaseSigner())
    {
        sim.setPorts(8787, 8788);
        sim.startRide(t0);
        token = sim.tokens().issue("rider@orvane.test", t0 / 1000).accessToken;
    }

    // Static because it is called while sim is still being constructed, before the other members
    // exist.
    static ridesim::SimulationSettings settings()
    {
        ridesim::SimulationSettings s;
        s.accessTtlSeconds = 600;
        return s;
    }

    ridesim::HttpResponse get(const std::string& target, std::int64_t at, bool withToken = true)
    {
        ridesim::HttpRequest request{"GET", target, {}, ""};
        if (withToken)
            request.headers["authorization"] = "Bearer " + token;
        return service.handle(request, at);
    }

    ridesim::HttpResponse post(const std::string& target, const nlohmann::json& body, std::int64_t at)
    {
        ridesim::HttpRequest request{"POST", target, {{"content-type", "application/json"}}, body.dump()};
        // Targets under "/sim/" go to the control router and the rest to the service. No bearer
        // token is attached on either road.
        return target.starts_with("/sim/") ? control.handle(request, at) : service.handle(request, at);
    }

    static nlohmann::json body(const ridesim::HttpResponse& r) { return nlohmann::json::parse(r.body); }

    // Must stay above the two routers: members are initialised in the order they are declared, and
    // both routers are built from this one.
    ridesim::Simulation sim;
    ridesim::ServiceApi service{sim};
    ridesim::ControlApi control{sim};
    std::string token;
};
