/*
 * Starts the simulator: parses the arguments, answers the options that only print something, then
 * builds one Simulation and serves it until SIGINT or SIGTERM. The HTTP handlers and the trainer
 * WebSocket server share that Simulation, the same wall clock and one io_context, which this
 * thread runs. Standard output carries results and the ready line, standard error the log. The
 * exit code is 0 for success, 2 for bad options or a bad scenario, and 1 for the other errors
 * caught in main.
 */
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "cli/options.h"
#include "net/http_server.h"
#include "net/trainer_ws_server.h"
#include "release/release_archive.h"
#include "scenario/scenario_loader.h"
#include "service/control_api.h"
#include "service/service_api.h"
#include "sim/simulation.h"

namespace {

using namespace ridesim;

std::int64_t wallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int run(const Options& options)
{
    ReleaseSigner signer =
        options.signingKey ? ReleaseSigner::fromKeyFile(*options.signingKey) : ReleaseSigner();
    // Comes before the scenario is loaded, so the key can be printed whatever --scenario says.
    if (options.printPublicKey) {
        std::cout << signer.publicKeyBase64() << std::endl;
        return 0;
    }

    Scenario scenario = loadScenarioFile(resolveScenarioPath(options.scenario));
    SimulationSettings settings;
    settings.timeFactor = options.timeFactor;
    settings.relayDelayMs = options.relayDelayMs;
    settings.accessTtlSeconds = options.accessTtlSeconds;
    settings.releaseVersion = options.releaseVersion;
    settings.signInMode = options.signIn;
    settings.echoState = options.echoState;
    settings.email = options.email;
    if (options.releaseArchive)
        settings.releaseArchive = readReleaseArchive(*options.releaseArchive);
    // Timed faults join the scenario's own schedule and must be added before the scenario is moved
    // into the Simulation. The untimed ones go to the run-time faults further down.
    for (const auto& fault : options.faults)
        if (fault.scheduled)
            scenario.faults.push_back(*fault.scheduled);

    Simulation sim(std::move(scenario), std::move(settings), std::move(signer));
    for (const auto& fault : options.faults)
        if (!fault.scheduled)
            applyFaultPatch(sim.runtimeFaults(), fault.patch);

    ServiceApi service(sim);
    ControlApi control(sim);
    // Declared after sim and so destroyed before it: coroutines of the trainer server that are
    // still suspended at exit refer to sim.
    boost::asio::io_context io;
    HttpServer http(io, static_cast<unsigned short>(options.httpPort), [&](const HttpRequest& request) {
        return request.path().starts_with("/sim/") ? control.handle(request, wallMs())
                                                   : service.handle(request, wallMs());
    });
    TrainerWsServer trainer(io, static_cast<unsigned short>(options.wsPort), sim, wallMs);
    // With port 0 the system picks the port, so the real numbers are known only once both servers
    // are built.
    sim.setPorts(http.port(), trainer.port());
    // The start is in wall milliseconds and is not scaled by the time factor here: 2.5 seconds
    // become 2500 ms from now.
    if (options.startAfterSeconds)
        sim.startRide(wallMs() + static_cast<std::int64_t>(*options.startAfterSeconds * 1000));

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
        if (ec)
            return;
        std::cerr << "[ride-sim] signal " << signal << ": stopping\n";
        // Makes io.run() return as soon as it can, without waiting for open links to finish.
        io.stop();
    });

    std::cerr << "[ride-sim] scenario \"" << sim.scenario().name << "\" from " << sim.scenario().file
              << ", time factor " << options.timeFactor << "\n";
    // The std::endl at the end flushes, so a parent process reading through a pipe gets the line
    // before io.run() blocks.
    std::cout << nlohmann::json{{"ready", true},
                                {"httpPort", sim.httpPort()},
                                {"wsPort", sim.wsPort()},
                                {"baseUrl", sim.baseUrl()},
                                {"scenario", sim.scenario().name}}
                     .dump()
              << std::endl;
    io.run();
    std::cerr << "[ride-sim] stopped\n";
    return 0;
}

void listScenarios()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(RIDE_SIM_SCENARIO_DIR))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // directory_iterator gives entries in no fixed order.
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        std::cout << name << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OptionsError& e) {
        std::cerr << "ride-sim: " << e.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    if (options.listScenarios) {
        listScenarios();
        return 0;
    }
    // Boost's system_error derives from std::exception, so its handler must stand before the
    // general one to be reached.
    try {
        return run(options);
    } catch (const ScenarioError& e) {
        std::cerr << "ride-sim: bad scenario: " << e.what() << "\n";
        return 2;
    } catch (const boost::system::system_error& e) {
        std::cerr << "ride-sim: cannot listen on 127.0.0.1: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "ride-sim: " << e.what() << "\n";
        return 1;
    }
}
