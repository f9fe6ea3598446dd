#pragma once

#include "oauth/sign_in_request.h"

#include <cstdint>
#include <string_view>

namespace orvane {

// What the sign-in receiver makes of one request.
enum class SignInVerdict {
    accepted,     // GET of the receiver's path, addressed to it, with both tokens and a fitting state
    wrong_method, // anything but GET
    not_found,    // another path (a browser's icon request, a probe)
    wrong_host,   // no Host, several, or one naming another address (a page of another site)
    no_tokens,    // the right request without both tokens
    wrong_state,  // a state that is not this sign-in's
};

// The path the service's sign-in page sends the browser to on the receiver.
inline constexpr std::string_view receiver_path = "/";

// Judges `request` for the receiver listening on `port` for the sign-in whose random value is
// `expected_state`. A request that carries a state must carry exactly that one (compared in
// constant time); one without a state is accepted, as a service may not send it back.
SignInVerdict judge_sign_in_request(const SignInRequest& request, std::uint16_t port,
                                    std::string_view expected_state);

// Whether `given` equals `expected`, in a time that does not depend on where they differ.
bool same_state(std::string_view given, std::string_view expected);

} // namespace orvane
