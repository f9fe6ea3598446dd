#pragma once

#include <optional>
#include <string>

#include "service/token_issuer.h"

namespace ridesim {

// How the browser sign-in answers: a page that forwards to the app (and shows the callback link),
// a bare redirect to the app's loopback receiver, or the waiting-list refusal.
enum class SignInMode { page, redirect, waitlist };

std::optional<SignInMode> parseSignInMode(const std::string& text);
std::string toString(SignInMode mode);

// The loopback receiver address carrying the tokens and, when given, the app's sign-in state.
std::string receiverUrl(int port, const TokenPair& tokens, const std::string& email,
                        const std::optional<std::string>& state = std::nullopt);
// The app's callback link carrying the tokens (and the state when given), or the waiting-list error.
std::string callbackLink(const TokenPair& tokens, const std::string& email,
                         const std::optional<std::string>& state = std::nullopt);
std::string waitlistLink(const std::optional<std::string>& state = std::nullopt);

// The sign-in page. With a receiver address, the page forwards the browser there; it always shows
// `link` with a "Copy link" button.
std::string signInPageHtml(const std::optional<std::string>& receiver, const std::string& link,
                           const std::string& email, bool waitlisted);

} // namespace ridesim
