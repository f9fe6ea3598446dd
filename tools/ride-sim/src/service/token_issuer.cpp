/*
 * Issues and checks the simulator's tokens with libsodium. An access token is self-contained: its
 * signature and expiry are verified from the token and the key, with nothing stored. A refresh
 * token is random text that means something only while it is in the refresh_ map, so rotating or
 * revoking it is a matter of erasing the entry. The key is generated per instance, and tokens from
 * an earlier run therefore fail the check.
 */
#include "service/token_issuer.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace ridesim {
namespace {

std::string base64Url(const unsigned char* data, std::size_t size)
{
    // The length from libsodium includes the terminating NUL, which the resize below removes: 32
    // bytes need 43 characters plus the NUL, so 44.
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::string base64Url(std::string_view text)
{
    return base64Url(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::optional<std::string> fromBase64Url(std::string_view text)
{
    // Base64 text decodes to fewer bytes than it has characters, so its own size is a sufficient
    // buffer; length then gives the real count.
    std::vector<unsigned char> out(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    return std::string(out.begin(), out.begin() + static_cast<long>(length));
}

} // namespace

TokenIssuer::TokenIssuer(int accessTtlSeconds) : accessTtlSeconds_(accessTtlSeconds)
{
    // Must run before the key is generated. A negative result means failure, while 1 just means
    // the library was already initialised.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
    crypto_auth_hmacsha256_keygen(key_.data());
}

std::string TokenIssuer::sign(std::string_view signingInput) const
{
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(signingInput.data()),
                           signingInput.size(), key_.data());
    return base64Url(mac, sizeof mac);
}

// A ttlSeconds value overrides the default lifetime for this token alone; zero or a negative value
// yields one that is already expired. The refresh token carries no expiry.
TokenPair TokenIssuer::issue(const std::string& email, std::int64_t nowSeconds, std::optional<int> ttlSeconds)
{
    unsigned char id[16];
    randombytes_buf(id, sizeof id);
    nlohmann::json payload = {{"sub", email},
                              {"iat", nowSeconds},
                              {"exp", nowSeconds + ttlSeconds.value_or(accessTtlSeconds_)},
                              {"jti", base64Url(id, sizeof id)}};
    std::string input = base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url(payload.dump());
    TokenPair pair{input + "." + sign(input), ""};

    unsigned char refresh[32];
    randombytes_buf(refresh, sizeof refresh);
    pair.refreshToken = base64Url(refresh, sizeof refresh);
    refresh_[pair.refreshToken] = email;
    return pair;
}

// Verifies the signature before decoding the payload, so the JSON is read only from text signed
// with this key. The algorithm named in the header is not consulted.
TokenIssuer::Check TokenIssuer::checkAccess(std::string_view token, std::int64_t nowSeconds,
                                            std::string* email) const
{
    auto lastDot = token.rfind('.');
    auto firstDot = token.find('.');
    // Needs two distinct dots. A token with more parts fails later at the latest, since '.' is not
    // a base64url character.
    if (firstDot == std::string_view::npos || lastDot == firstDot)
        return Check::invalid;
    std::string_view input = token.substr(0, lastDot);
    std::string expected = sign(input);
    std::string_view given = token.substr(lastDot + 1);
    // sodium_memcmp reads the given length from both buffers, so the sizes must be compared first.
    if (given.size() != expected.size() || sodium_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return Check::invalid;

    auto payloadText = fromBase64Url(input.substr(firstDot + 1));
    if (!payloadText)
        return Check::invalid;
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object() || !payload.contains("exp") || !payload["exp"].is_number_integer())
        return Check::invalid;
    // Filled in before the expiry test, so an expired token also yields its e-mail; on invalid the
    // caller's string is left untouched.
    if (email)
        *email = payload.value("sub", "");
    // The expiry second itself is already too late: issued at 1000 with 900 seconds, a token is
    // valid at 1899 and expired at 1900.
    return nowSeconds < payload["exp"].get<std::int64_t>() ? Check::valid : Check::expired;
}

std::optional<TokenPair> TokenIssuer::rotate(std::string_view refreshToken, std::int64_t nowSeconds)
{
    auto found = refresh_.find(std::string(refreshToken));
    if (found == refresh_.end())
        return std::nullopt;
    // Copied before the erase, which destroys the stored string.
    std::string email = found->second;
    refresh_.erase(found);
    return issue(email, nowSeconds);
}

} // namespace ridesim
