#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The values a browser brings back to the sign-in receiver in its query string.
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

// What the receiver looks at in one request head.
struct SignInRequest {
    std::string method;
    // The request target up to its "?" (not decoded).
    std::string path;
    // The value of the one `Host` header, without surrounding blanks; absent when the head has
    // none or more than one.
    std::optional<std::string> host;
    SignInTokens tokens;
    // The sign-in's own random value, when the service sent it back; absent when the query has
    // no `state` key.
    std::optional<std::string> state;
};

// Reads the request line and the headers of one request head (lines ended by CR LF or LF).
SignInRequest parse_sign_in_head(std::string_view raw);

} // namespace orvane
