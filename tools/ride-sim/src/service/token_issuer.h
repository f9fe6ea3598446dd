#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ridesim {

struct TokenPair {
    std::string accessToken;
    std::string refreshToken;
};

// Issues the service's tokens: HS256 JSON Web Tokens with `exp` under a key made at start, and opaque
// refresh tokens that are good for one rotation each.
class TokenIssuer {
  public:
    enum class Check { valid, expired, invalid };

    explicit TokenIssuer(int accessTtlSeconds);

    TokenPair issue(const std::string& email, std::int64_t nowSeconds, std::optional<int> ttlSeconds = {});
    Check checkAccess(std::string_view token, std::int64_t nowSeconds, std::string* email = nullptr) const;
    // Exchanges a refresh token for a new pair; the old refresh token is spent. Nullopt when unknown.
    std::optional<TokenPair> rotate(std::string_view refreshToken, std::int64_t nowSeconds);
    void revoke(std::string_view refreshToken) { refresh_.erase(std::string(refreshToken)); }

  private:
    std::string sign(std::string_view signingInput) const;

    int accessTtlSeconds_;
    std::array<unsigned char, 32> key_{};
    std::map<std::string, std::string> refresh_; // refresh token -> e-mail
};

} // namespace ridesim
