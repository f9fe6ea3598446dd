#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The three values a browser brings back to the sign-in receiver in its query string.
struct SignInTokens {
    std::string access_token;
    std::string refresh_token;
    std::string email;

    // Both tokens present and non-empty: only then does the page learn of the sign-in.
    bool complete() const { return !access_token.empty() && !refresh_token.empty(); }
    bool operator==(const SignInTokens&) const = default;
};

// Reads the tokens from the raw bytes of one HTTP request: the target of its first line, the
// query after the first "?" (up to a second one), keys compared exactly, the last repeat winning.
SignInTokens parse_sign_in_request(std::string_view raw);

} // namespace orvane
