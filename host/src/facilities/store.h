#pragma once

#include "facilities/session_secrets.h"
#include "facilities/store_file.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane {

// A store operation that cannot be done; the page receives the message.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The error for a name that is not one of the store's files.
StoreError invalid_store_name(std::string_view name);

// The persisted key-value store: one JSON file per name in the application's data folder, for
// the names contracts/bridge.json lists ("auth.json", "hud-prefs.json"), each with a size cap
// that a `set` may not take it over. Each file is loaded once into a cache that the operations
// work on; only `save` writes, atomically. "auth.json" is readable by the user alone, and its tokens live
// in the secret vault where one runs. Used on the main thread only.
class Store {
  public:
    // `vault` may be null (no secret vault); it must outlive the store.
    Store(std::filesystem::path folder, SecretVault* vault);

    // Loads the file into the cache unless it is there already.
    void load(std::string_view name);
    nlohmann::json get(std::string_view name, std::string_view key);
    void set(std::string_view name, std::string_view key, nlohmann::json value);
    bool has(std::string_view name, std::string_view key);
    // Whether the key existed.
    bool remove(std::string_view name, std::string_view key);
    nlohmann::json keys(std::string_view name);
    nlohmann::json values(std::string_view name);
    nlohmann::json entries(std::string_view name);
    std::size_t length(std::string_view name);
    void clear(std::string_view name);
    // Drops unsaved changes and reads the file again.
    void reload(std::string_view name);
    void save(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }

    // Called after each save of a file other than the session's, with the file's content.
    using SavedHandler = std::function<void(std::string_view name, const nlohmann::json& content)>;
    void on_saved(SavedHandler handler) { on_saved_ = std::move(handler); }

  private:
    nlohmann::json& cached(std::string_view name);
    nlohmann::json read(const std::string& name);
    StoreFile file(const std::string& name) const;

    std::filesystem::path folder_;
    SessionSecrets secrets_;
    std::map<std::string, nlohmann::json, std::less<>> cache_;
    SavedHandler on_saved_;
};

} // namespace orvane
