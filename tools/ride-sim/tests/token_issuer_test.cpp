/*
 * Checks the token issuer on its own, with made-up times in seconds passed to each call so that
 * expiry can be tested to the second. Access tokens are opened and read as JWTs, then checked for
 * expiry, alteration and a foreign key. Refresh tokens are followed through issue, rotation and
 * revocation, each of which ends the use of the old one where it applies.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include "service/token_issuer.h"

using namespace ridesim;

namespace {

// Decodes one dot-separated part of a JWT, where 0 is the header and 1 the payload. In "aa.bb.cc"
// index 1 starts at 3 and runs to the dot at 5, giving "bb". The signature part isn't JSON and
// can't be read this way.
nlohmann::json segment(const std::string& token, int index)
{
    std::size_t start = 0;
    for (int k = 0; k < index; ++k)
        start = token.find('.', start) + 1;
    std::string part = token.substr(start, token.find('.', start) - start);
    std::vector<unsigned char> out(part.size());
    std::size_t length = 0;
    // JWTs use the URL alphabet without padding, which the ordinary Base64 variant would reject.
    sodium_base642bin(out.data(), out.size(), part.data(), part.size(), nullptr, &length, nullptr,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return nlohmann::json::parse(std::string(out.begin(), out.begin() + static_cast<long>(length)));
}

} // namespace

TEST(TokenIssuer, AccessTokensAreHs256JwtsWithExp)
{
    TokenIssuer issuer(900);
    TokenPair pair = issuer.issue("a@b.c", 1000);
    EXPECT_EQ(segment(pair.accessToken, 0)["alg"], "HS256");
    auto payload = segment(pair.accessToken, 1);
    // Issued at 1000 with a lifetime of 900 s.
    EXPECT_EQ(payload["exp"], 1900);
    EXPECT_EQ(payload["sub"], "a@b.c");
    // 43 characters is what 32 bytes take in Base64 without padding.
    EXPECT_EQ(issuer.issue("a@b.c", 1000, 30).refreshToken.size(), 43u);
}

TEST(TokenIssuer, ChecksExpiryAndSignature)
{
    TokenIssuer issuer(60);
    TokenPair pair = issuer.issue("a@b.c", 1000);
    std::string email;
    EXPECT_EQ(issuer.checkAccess(pair.accessToken, 1059, &email), TokenIssuer::Check::valid);
    EXPECT_EQ(email, "a@b.c");
    // The token ends at 1000 + 60 = 1060, and that second itself already counts as expired.
    EXPECT_EQ(issuer.checkAccess(pair.accessToken, 1060), TokenIssuer::Check::expired);

    std::string tampered = pair.accessToken;
    // Flips one bit in the third character of the payload, leaving the signature as it was. The
    // check runs at 1000, within the lifetime, so the refusal can't come from expiry.
    tampered[tampered.find('.') + 3] ^= 1;
    EXPECT_EQ(issuer.checkAccess(tampered, 1000), TokenIssuer::Check::invalid);
    EXPECT_EQ(issuer.checkAccess("not.a.token", 1000), TokenIssuer::Check::invalid);
    EXPECT_EQ(issuer.checkAccess("", 1000), TokenIssuer::Check::invalid);
    TokenIssuer other(60);
    EXPECT_EQ(other.checkAccess(pair.accessToken, 1000), TokenIssuer::Check::invalid) << "key made per start";
}

TEST(TokenIssuer, RefreshRotatesThePairOnce)
{
    TokenIssuer issuer(60);
    TokenPair first = issuer.issue("a@b.c", 1000);
    // At 2000 the first access token is long past its end at 1060, yet its refresh token still
    // works: the short lifetime binds only the access token.
    auto second = issuer.rotate(first.refreshToken, 2000);
    ASSERT_TRUE(second);
    EXPECT_NE(second->refreshToken, first.refreshToken);
    EXPECT_EQ(issuer.checkAccess(second->accessToken, 2000), TokenIssuer::Check::valid);
    EXPECT_FALSE(issuer.rotate(first.refreshToken, 2000)) << "a spent refresh token is refused";
    EXPECT_FALSE(issuer.rotate("unknown", 2000));
    // Revoking ends a token that was never spent, so the refusal below comes from this call and
    // not from an earlier rotation.
    issuer.revoke(second->refreshToken);
    EXPECT_FALSE(issuer.rotate(second->refreshToken, 2000));
}
