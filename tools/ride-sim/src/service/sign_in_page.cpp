#include "service/sign_in_page.h"

#include "service/http_types.h"

namespace ridesim {

// The match is exact and case-sensitive, so "Page" gives nullopt and the caller has to choose what
// to do.
std::optional<SignInMode> parseSignInMode(const std::string& text)
{
    if (text == "page")
        return SignInMode::page;
    if (text == "redirect")
        return SignInMode::redirect;
    if (text == "waitlist")
        return SignInMode::waitlist;
    return std::nullopt;
}

// The page mode is covered by the default branch, so a mode added to the enum reads as "page"
// until it gets a case here and in parseSignInMode().
std::string toString(SignInMode mode)
{
    switch (mode) {
    case SignInMode::redirect:
        return "redirect";
    case SignInMode::waitlist:
        return "waitlist";
    default:
        return "page";
    }
}

namespace {

// Brings its own leading "&", so it can only follow a first parameter. A state that is present but
// empty still gives "&state=", while an absent one gives nothing.
std::string stateParameter(const std::optional<std::string>& state)
{
    return state ? "&state=" + percentEncode(*state) : std::string();
}

} // namespace

std::string receiverUrl(int port, const TokenPair& tokens, const std::string& email,
                        const std::optional<std::string>& state)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/?accessToken=" + percentEncode(tokens.accessToken) +
           "&refreshToken=" + percentEncode(tokens.refreshToken) + "&email=" + percentEncode(email) +
           stateParameter(state);
}

std::string callbackLink(const TokenPair& tokens, const std::string& email,
                         const std::optional<std::string>& state)
{
    return "orvane://auth/callback?accessToken=" + percentEncode(tokens.accessToken) +
           "&refreshToken=" + percentEncode(tokens.refreshToken) + "&email=" + percentEncode(email) +
           stateParameter(state);
}

std::string waitlistLink(const std::optional<std::string>& state)
{
    return "orvane://auth/callback?error=waitlist" + stateParameter(state);
}

std::string signInPageHtml(const std::optional<std::string>& receiver, const std::string& link,
                           const std::string& email, bool waitlisted)
{
    std::string html = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Sign in</title>)";
    // The browser waits one second before it moves on. Escaping turns each "&" of the address into
    // "&amp;", which the browser undoes when it reads the attribute.
    if (receiver)
        html += R"(<meta http-equiv="refresh" content="1;url=)" + htmlEscape(*receiver) + R"(">)";
    html +=
        R"(<style>body{font-family:system-ui;background:#1C1C1E;color:#E8E0CC;max-width:40rem;margin:4rem auto;)"
        R"(padding:0 1rem}code{word-break:break-all;display:block;background:#2C2C2E;padding:.75rem}</style>)"
        R"(</head><body>)";
    if (waitlisted) {
        html += "<h1>You're on the waiting list</h1><p>This account is not admitted yet.</p>";
    } else {
        html += "<h1>Signed in as " + htmlEscape(email) + "</h1>";
        if (receiver)
            html += R"(<p>Returning to Orvane… <a id="continue" href=")" + htmlEscape(*receiver) +
                    R"(">Continue</a></p>)";
    }
    // The script copies textContent, which is the unescaped text, so the clipboard receives the
    // link with plain "&" signs.
    html += R"(<p>If Orvane does not respond, copy this link and paste it into Orvane's settings:</p>)"
            R"(<code id="link">)" +
            htmlEscape(link) +
            R"(</code><p><button id="copy" type="button">Copy link</button></p>)"
            R"(<script>document.getElementById("copy").addEventListener("click",function(){)"
            R"(navigator.clipboard.writeText(document.getElementById("link").textContent);});</script>)"
            R"(</body></html>)";
    return html;
}

} // namespace ridesim
