/*
 * Moves the session's tokens between the JSON object and the vault: merge adds them after a read,
 * split takes them out before a write. Both return the object unchanged when the vault is
 * unusable.
 */
#include "facilities/session_secrets.h"

#include <iostream>

namespace orvane {

SessionSecrets::SessionSecrets(SecretVault* vault) : vault_(vault) {}

bool SessionSecrets::vault_usable()
{
    if (!usable_) {
        // Asked once and remembered, so a vault that appears later is not picked up by this
        // object.
        usable_ = vault_ && vault_->available();
        if (!*usable_)
            std::cerr << "[store] no Secret Service is running; the session stays in auth.json, "
                         "readable by this user only\n";
    }
    return *usable_;
}

nlohmann::json SessionSecrets::merge(nlohmann::json on_disk, bool& rewrite)
{
    rewrite = false;
    if (!vault_usable())
        return on_disk;
    for (const char* key : token_keys) {
        auto it = on_disk.find(key);
        // A token in the file wins over the vault's copy and replaces it.
        if (it != on_disk.end() && it->is_string()) {
            // A session stored in the clear: it moves into the vault, and out of the file.
            if (vault_->store(key, it->get<std::string>()))
                rewrite = true;
        } else if (auto secret = vault_->lookup(key)) {
            on_disk[key] = *secret;
        }
    }
    return on_disk;
}

nlohmann::json SessionSecrets::split(const nlohmann::json& content)
{
    if (!vault_usable())
        return content;
    nlohmann::json on_disk = content;
    for (const char* key : token_keys) {
        auto it = on_disk.find(key);
        // Absent or null means signed out, so the vault's copy must go too, or the next merge
        // would bring it back.
        if (it == on_disk.end() || it->is_null()) {
            vault_->erase(key);
            on_disk.erase(key);
        } else if (it->is_string() && vault_->store(key, it->get<std::string>())) {
            on_disk.erase(key);
        } else if (it->is_string()) {
            std::cerr << "[store] the Secret Service refused " << key << "; keeping it in auth.json\n";
        }
    }
    return on_disk;
}

} // namespace orvane
