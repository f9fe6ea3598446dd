#pragma once

#include "config/app_config.h"
#include "core/command_registry.h"
#include "core/event_emitter.h"
#include "updater/background_worker.h"
#include "updater/platform_target.h"
#include "updater/relaunch.h"
#include "updater/updater.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

namespace orvane::updater {

// The updater as the pages reach it: "plugin:updater|check", "plugin:updater|download_and_install"
// and "plugin:process|relaunch". Checks and installs run on a worker thread; their answers are
// posted back to the main loop, and download progress goes to the calling window as
// events::update_download_progress. Only an unpacked release (its folder holds the release's
// manifest) updates itself; any other installation's checks offer nothing. The first check
// removes what an earlier update left beside the installation.
class UpdaterPlugin {
  public:
    using PostToMain = std::function<void(std::function<void()>)>;

    // `config` is read when a page asks, so it may be filled in after registration.
    // `install_folder` is the folder an update replaces; by default the one holding the executable.
    UpdaterPlugin(const AppConfig& config, EventEmitter& emitter, PostToMain post_to_main,
                  RelaunchTarget relaunch_target, std::filesystem::path install_folder = {},
                  PlatformTarget target = PlatformTarget::current());

    // Registers the updater's operations, and the relaunch unless another facility has.
    void add_to(CommandRegistry& registry);

    // Runs on the main thread just before the process image is replaced: whatever the new image
    // cannot take over (a held child process, the desktop's inhibitions) is released here.
    void before_relaunch(std::function<void()> release) { before_relaunch_ = std::move(release); }

  private:
    void check(BridgeCall call, BridgeReply reply);
    void download_and_install(BridgeCall call, BridgeReply reply);
    void relaunch(BridgeCall call, BridgeReply reply);
    void answer(BridgeReply reply, BridgeAnswer answer);

    const AppConfig& config_;
    EventEmitter& emitter_;
    PostToMain post_to_main_;
    RelaunchTarget relaunch_target_;
    std::function<void()> before_relaunch_;
    std::filesystem::path install_folder_;
    PlatformTarget target_;

    std::mutex pending_mutex_;
    std::optional<Update> pending_; // the update the latest check found
    std::atomic<bool> installing_{false};
    bool said_system_installation_ = false;
    bool checked_once_ = false; // main thread only
    BackgroundWorker worker_;   // last: its jobs use everything above
};

} // namespace orvane::updater
