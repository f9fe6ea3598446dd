#pragma once

#include <boost/beast/http/message.hpp>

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

// What the receiver looks at in one request head.
struct SignInRequest {
    std::string method;
    // The request target up to its "?" (not decoded).
    std::string path;
    // The value of the one `Host` header; absent when the head has none or more than one.
    std::optional<std::string> host;
    // From the query of the target: after its first "?" (up to a second one), split at "&", keys
    // compared exactly, the last repeat winning, values form-decoded into valid UTF-8.
    SignInTokens tokens;
    // The sign-in's own random value, when the service sent it back; absent when the query has
    // no `state` key.
    std::optional<std::string> state;
};

// Reads what the receiver judges from a request head as the HTTP parser has read it.
SignInRequest sign_in_request_of(const boost::beast::http::request_header<>& head);

} // namespace orvane
