#pragma once

#include "config/app_config.h"
#include "core/bridge_call.h"
#include "platform/shell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Assembles the application before its event loop runs, then runs it.
class AppBuilder {
  public:
    using SecondLaunchHandler = std::function<void(const std::vector<std::string>& argv)>;

    virtual ~AppBuilder() = default;

    // The shell: usable for posting at once; windows exist once the setup hook runs.
    virtual Shell& shell() = 0;

    // Single instance: a later launch hands its arguments to this process and exits 0
    // before creating anything; `handler` receives them on the main thread.
    virtual void single_instance(SecondLaunchHandler handler) = 0;
    // Runs once in the first instance, on the main thread, before the setup hook and before
    // anything is built; a later launch never runs it. A non-zero status ends the process with it.
    virtual void first_instance(std::function<int()> step) = 0;
    // Every command invocation from the application's pages.
    virtual void bridge(BridgeHandler handler) = 0;
    // Runs once on the main thread when the event loop is ready. Throwing ends start-up.
    virtual void setup(std::function<void()> hook) = 0;
    // From the setup hook: the process lives on without any visible window (the tray is its
    // permanent presence), and nothing but the settings window shows in the taskbar.
    virtual void stay_in_background() = 0;

    // Builds the application and runs its event loop until the process ends; of `config`,
    // only what `packaged_app_config` fills is read before the first-instance step has run.
    // Returns the exit status; throws std::runtime_error when it cannot run.
    virtual int run(const AppConfig& config, int argc, char** argv) = 0;
};

// The backend this program was built with.
std::unique_ptr<AppBuilder> make_app_builder();

} // namespace orvane
