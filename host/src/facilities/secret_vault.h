#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A place for secrets at rest, addressed by a key name ("accessToken", "refreshToken").
class SecretVault {
  public:
    virtual ~SecretVault() = default;

    // Whether the vault can be used; asked once, before any other call.
    virtual bool available() = 0;
    virtual std::optional<std::string> lookup(std::string_view key) = 0;
    // Both return false when the vault refused the change.
    virtual bool store(std::string_view key, std::string_view secret) = 0;
    virtual bool erase(std::string_view key) = 0;
};

} // namespace orvane
