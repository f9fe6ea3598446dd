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

    // One of the HUD's stored choices (hud_prefs), or null when there is none: the store reads a
    // missing or unreadable file as empty.
    nlohmann::json stored_hud_pref(std::string_view key);
    // Stores the display chosen for the HUD beside the HUD's other choices; throws a StoreError
    // when the file cannot be written.
    void store_hud_display(const std::string& name);
    // Stores one of the HUD's choices that the host writes (contracts/bridge.json names each key's
    // writer); throws a StoreError when the file cannot be written.
    void store_hud_pref(std::string_view key, const nlohmann::json& value);
    // The whole of the HUD's stored choices.
    nlohmann::json stored_hud_prefs();
    // Called after each save of the HUD's stored choices, whoever saved them, with their content.
    void on_hud_prefs_saved(std::function<void(const nlohmann::json& content)> handler);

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
    std::function<void(const nlohmann::json&)> on_hud_prefs_saved_;
    // Pending fetches: each page numbers its own requests, so the client gets ids of its own.
    std::map<std::pair<std::string, std::uint64_t>, std::uint64_t> pending_fetches_;
    std::uint64_t next_fetch_id_ = 0;
    std::unique_ptr<HttpClient> http_; // last: its worker stops first
};

} // namespace orvane
