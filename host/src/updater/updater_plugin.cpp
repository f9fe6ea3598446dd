/*
 * Answers the pages' requests to check for, install and restart into an update. check stores what
 * it finds in pending_ and download_and_install copies it from there, so a page does not supply
 * the download URL or signature itself. Both hand the slow part to worker_ and send its result
 * back through answer, while refusals known at once are replied to directly. installing_ is shared
 * by all three operations: it admits one install at a time, holds back the clean-up of old staging
 * folders and refuses a relaunch meanwhile.
 */
#include "updater/updater_plugin.h"

#include "updater/install_location.h"
#include "updater/progress_throttle.h"
#include "updater/staging_folder.h"
#include "updater/updater_error.h"

#include <cstdio>

namespace orvane::updater {
namespace {

// The download URL and signature stay on this side; a missing date is sent as null instead of
// being left out.
nlohmann::json update_json(const Update& update)
{
    return {{"version", update.version},
            {"currentVersion", update.current_version},
            {"date", update.date ? nlohmann::json(*update.date) : nlohmann::json(nullptr)},
            {"body", update.body}};
}

} // namespace

UpdaterPlugin::UpdaterPlugin(const AppConfig& config, EventEmitter& emitter, PostToMain post_to_main,
                             RelaunchTarget relaunch_target, std::filesystem::path install_folder,
                             PlatformTarget target)
    : config_(config), emitter_(emitter), post_to_main_(std::move(post_to_main)),
      relaunch_target_(std::move(relaunch_target)), install_folder_(std::move(install_folder)),
      target_(std::move(target))
{
    // Reads the members, not the parameters of similar name, which have been moved from by now.
    if (install_folder_.empty())
        install_folder_ = installation_folder_of(relaunch_target_.executable);
}

void UpdaterPlugin::add_to(CommandRegistry& registry)
{
    registry.add_later(commands::updater_check, [this](BridgeCall call, LaterAnswer answer) {
        check(std::move(call), std::move(answer));
    });
    registry.add_later(commands::updater_download_and_install, [this](BridgeCall call, LaterAnswer answer) {
        download_and_install(std::move(call), std::move(answer));
    });
    if (!registry.contains(commands::process_relaunch))
        registry.add_later(commands::process_relaunch, [this](BridgeCall call, LaterAnswer answer) {
            relaunch(std::move(call), std::move(answer));
        });
}

void UpdaterPlugin::answer(BridgeReply reply, BridgeAnswer answer)
{
    // The posted callable becomes a std::function, which has to be copyable, so the reply and the
    // answer it captures must be copyable too.
    post_to_main_(
        [reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
}

void UpdaterPlugin::check(BridgeCall, BridgeReply reply)
{
    // Only an unpacked release archive updates itself; anything else (the Debian package's
    // /usr/bin, a copied executable) is the package manager's or the rider's.
    if (!holds_release_manifest(install_folder_)) {
        if (!said_system_installation_)
            std::fprintf(stderr,
                         "[updater] %s holds no release manifest: updates come from the package manager\n",
                         install_folder_.c_str());
        said_system_installation_ = true;
        return reply(nlohmann::json(nullptr));
    }
    // Read and set here, then passed to the job by value, so the worker thread does not touch
    // checked_once_.
    const bool first_check = !checked_once_;
    checked_once_ = true;
    worker_.run([this, first_check, reply = std::move(reply)](std::stop_token stop) mutable {
        // This version has started: what an earlier update left beside it can go.
        if (first_check && !installing_) {
            if (int removed = remove_update_leftovers(install_folder_))
                std::fprintf(stderr, "[updater] removed %d folder(s) left by an earlier update\n", removed);
        }
        try {
            auto update = updater::check(config_.identity.version, config_.updater.endpoint, target_, stop);
            {
                // An empty result is stored too, so a check that finds nothing withdraws an
                // earlier offer; a check that throws leaves it as it was.
                std::lock_guard lock(pending_mutex_);
                pending_ = update;
            }
            answer(std::move(reply), update ? update_json(*update) : nlohmann::json(nullptr));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[updater] check failed: %s\n", e.what());
            answer(std::move(reply), BridgeError{e.what()});
        }
    });
}

void UpdaterPlugin::download_and_install(BridgeCall call, BridgeReply reply)
{
    std::optional<Update> update;
    {
        std::lock_guard lock(pending_mutex_);
        update = pending_;
    }
    if (!update)
        return reply(BridgeError{"no update to install: check for one first"});
    // exchange sets the flag and returns its former value in one step, so of two requests only the
    // first sees false and goes on. From here the job has to clear it on success and failure
    // alike.
    if (installing_.exchange(true))
        return reply(BridgeError{"an update is already being installed"});

    worker_.run([this, window = call.window, update = std::move(*update),
                 reply = std::move(reply)](std::stop_token stop) mutable {
        ProgressThrottle throttle;
        // Captures by reference, which holds because the throttle and window live as long as the
        // job that makes the blocking call.
        auto on_progress = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
            if (throttle.should_report(received, total))
                emitter_.emit_to(window, events::update_download_progress,
                                 {{"downloadedBytes", received},
                                  {"totalBytes", total ? nlohmann::json(*total) : nlohmann::json(nullptr)}});
        };
        BridgeAnswer outcome = nlohmann::json(nullptr);
        try {
            updater::download_and_install(update, config_.updater.public_key, install_folder_, on_progress,
                                          stop);
            std::fprintf(stderr, "[updater] installed %s into %s\n", update.version.c_str(),
                         install_folder_.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[updater] install failed: %s\n", e.what());
            outcome = BridgeError{e.what()};
        }
        // Done before the page hears of it, so the relaunch it asks for next is not refused.
        installing_ = false;
        answer(std::move(reply), std::move(outcome));
    });
}

void UpdaterPlugin::relaunch(BridgeCall, BridgeReply reply)
{
    if (installing_)
        return reply(BridgeError{"an update is being installed"});
    if (before_relaunch_)
        before_relaunch_();
    // Whatever comes back is answered as an error: when the restart works, this process image has
    // been replaced and no reply is sent.
    const std::string why = updater::relaunch(relaunch_target_);
    std::fprintf(stderr, "[updater] %s\n", why.c_str());
    reply(BridgeError{why});
}

} // namespace orvane::updater
