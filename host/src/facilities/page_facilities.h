#pragma once

#include "config/app_config.h"
#include "core/command_registry.h"
#include "facilities/autostart.h"
#include "facilities/http_client.h"
#include "facilities/keyring_vault.h"
#include "facilities/store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The platform facilities the pages reach as "plugin:<facility>|<operation>" commands: the
// store, the HTTP client, opening links, start at login and the link the application was
// opened with. Each is created on first use, once the configuration record has been built.
class PageFacilities {
  public:
    using PostToMain = std::function<void(std::function<void()>)>;

    // `config` is read on first use; `post` runs a task on the main thread (from any thread);
    // `launch_arguments` are the process's arguments after the program name.
    PageFacilities(const AppConfig& config, PostToMain post, std::vector<std::string> launch_arguments);
    ~PageFacilities();

    void add_plugins(CommandRegistry& registry);

    // The panel visibility map stored by the HUD, or null when there is none or it cannot be read.
    nlohmann::json stored_panel_visibility();
    // The HUD's size stored by the HUD, or null when there is none or it cannot be read.
    nlohmann::json stored_hud_size();
    // The display chosen for the HUD, or null when there is none or it cannot be read.
    nlohmann::json stored_hud_display();
    // Stores the display chosen for the HUD beside the HUD's other preferences; false when the
    // file cannot be written.
    bool store_hud_display(const std::string& name);
    // Any other of the HUD's stored preferences that the host writes (contracts/bridge.json names
    // the writer of each key): null when absent or unreadable; false when it cannot be written.
    nlohmann::json stored_hud_pref(const std::string& key);
    bool store_hud_pref(const std::string& key, const nlohmann::json& value);

    Store& store();

  private:
    HttpClient& http();
    Autostart& autostart();
    void add_store_plugins(CommandRegistry& registry);
    void add_http_plugins(CommandRegistry& registry);

    const AppConfig& config_;
    PostToMain post_;
    std::vector<std::string> launch_arguments_;
    std::unique_ptr<KeyringVault> vault_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Autostart> autostart_;
    // Pending fetches: each page numbers its own requests, so the client gets ids of its own.
    std::map<std::pair<std::string, std::uint64_t>, std::uint64_t> pending_fetches_;
    std::uint64_t next_fetch_id_ = 0;
    std::unique_ptr<HttpClient> http_; // last: its worker stops first
};

} // namespace orvane
