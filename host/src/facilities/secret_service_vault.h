#pragma once

#include "facilities/secret_vault.h"

#include <string>

namespace orvane {

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) through libsecret. Secrets
// are filed under the application's id as the schema name, one item per key, in the default
// collection. The service counts as available only when its default collection is unlocked, so
// that nothing ever waits on an unlock prompt. Every call waits on the bus: off the main thread.
class SecretServiceVault : public SecretVault {
  public:
    explicit SecretServiceVault(std::string app_id);

    bool available() override;
    std::optional<std::string> lookup(std::string_view key) override;
    bool store(std::string_view key, std::string_view secret) override;
    bool erase(std::string_view key) override;

  private:
    std::string app_id_;
};

} // namespace orvane
