#pragma once

#include "facilities/secret_vault.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane {

// Keeps the session's two tokens of "auth.json" in a secret vault instead of the file, while
// the store's users keep seeing one object with every key. Without a vault (none given, or
// none running) the tokens stay in the file, which the store keeps readable by the user alone.
class SessionSecrets {
  public:
    static constexpr const char* file_name = "auth.json";
    static constexpr const char* token_keys[] = {"accessToken", "refreshToken"};

    explicit SessionSecrets(SecretVault* vault);

    // The store's view of the file: `on_disk` plus the tokens from the vault. Tokens still found
    // in the file are moved into the vault; `rewrite` is then set, and the file should be
    // written again without them.
    nlohmann::json merge(nlohmann::json on_disk, bool& rewrite);

    // What goes to disk: `content` without the tokens that the vault now holds. Tokens the
    // vault refuses stay in the file, so a session is never lost.
    nlohmann::json split(const nlohmann::json& content);

  private:
    bool vault_usable();

    SecretVault* vault_;
    std::optional<bool> usable_;
};

} // namespace orvane
