#include "oauth/sign_in_check.h"

#include <boost/beast/core/string.hpp>
#include <sodium.h>

#include <string>

namespace orvane {
namespace {

// Only the loopback names a browser uses for the receiver: a page that reaches the port through
// a name of its own (DNS rebinding) sends that name instead.
bool addressed_to_receiver(std::string_view host, std::uint16_t port)
{
    const auto colon = host.rfind(':');
    if (colon == std::string_view::npos || host.substr(colon + 1) != std::to_string(port))
        return false;
    const auto name = host.substr(0, colon);
    return name == "127.0.0.1" || boost::beast::iequals({name.data(), name.size()}, "localhost");
}

} // namespace

bool same_state(std::string_view given, std::string_view expected)
{
    // The length of the expected value is no secret: every sign-in's is the same.
    if (given.size() != expected.size() || expected.empty())
        return false;
    return sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

SignInVerdict judge_sign_in_request(const SignInRequest& request, std::uint16_t port,
                                    std::string_view expected_state)
{
    if (request.method != "GET")
        return SignInVerdict::wrong_method;
    if (request.path != receiver_path)
        return SignInVerdict::not_found;
    if (!request.host || !addressed_to_receiver(*request.host, port))
        return SignInVerdict::wrong_host;
    if (request.state && !same_state(*request.state, expected_state))
        return SignInVerdict::wrong_state;
    if (!request.tokens.complete())
        return SignInVerdict::no_tokens;
    return SignInVerdict::accepted;
}

} // namespace orvane
