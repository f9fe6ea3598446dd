#pragma once

#include "browser_source/browser_source_choice.h"
#include "browser_source/hud_server.h"
#include "core/command_registry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// The HUD in a browser, as the rider switches it in the settings window: the stored choice, the
// server that follows it, and what the server is fed (the engine's publications to the HUD, the
// HUD's preferences as stored, whether the HUD shows). Used on the main thread; nothing here
// waits for a viewer.
class BrowserSource {
  public:
    struct Services {
        std::function<nlohmann::json()> read_choice;             // `browserSource` as stored
        std::function<void(const nlohmann::json&)> store_choice; // throws when it cannot be written
        std::function<nlohmann::json()> read_prefs;              // the whole of hud-prefs.json
        std::function<std::vector<std::string>()> lan_addresses; // this machine's, on the local network
        std::function<void()> ask_for_sparkline;                 // from any thread
        std::function<std::string()> desktop_units;              // the rider's units until they choose
    };

    BrowserSource(Services services, AssetTable assets, HudServerOptions limits = {});

    // Reads the stored choice and applies it (once, at start-up).
    void restore();

    // The commands of the settings window's "Streaming" section.
    void add_commands(CommandRegistry& registry);

    // What the section shows: the choice, whether the server listens (or why not) and the links'
    // parts: `{enabled, port, lan, listening, error, localUrl, lanUrl, token}`.
    nlohmann::json state() const;
    nlohmann::json choose(bool enabled, std::uint16_t port, bool lan);
    // A new token: every link given out before stops working, and its viewers are dropped.
    nlohmann::json new_link();

    void publication(const std::string& text);
    void prefs_saved(const nlohmann::json& content);
    void hud_shown(bool shown);

    // The running server, for tests; null while off or when it could not listen.
    const HudServer* server() const { return server_.get(); }

  private:
    void apply(BrowserSourceChoice choice);
    nlohmann::json as_the_hud_reads(nlohmann::json prefs) const;
    void store();

    Services services_;
    AssetTable assets_;
    HudServerOptions limits_;
    BrowserSourceChoice choice_;
    std::unique_ptr<HudServer> server_;
    std::vector<std::string> lan_addresses_;
    std::string error_;
    std::string last_publication_;
    nlohmann::json prefs_;
    bool hud_shown_ = false;
};

} // namespace orvane
