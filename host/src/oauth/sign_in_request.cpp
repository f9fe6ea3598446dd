/*
 * Turns a parsed request head into a SignInRequest that owns its strings, except that nothing is
 * judged here: missing pieces stay empty or unset for judge_sign_in_request. The target splits at
 * its first "?", the front becoming the path and the rest going through read_query, which decodes
 * values only after splitting.
 */
#include "oauth/sign_in_request.h"

#include "oauth/value_decoding.h"

namespace orvane {
namespace {

namespace http = boost::beast::http;

std::string_view view(boost::beast::string_view text)
{
    return {text.data(), text.size()};
}

std::string_view query_of(std::string_view target)
{
    auto mark = target.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view rest = target.substr(mark + 1);
    // "/?state=a?x=1" yields "state=a"; without a second "?", find returns npos and substr keeps
    // everything.
    return rest.substr(0, rest.find('?'));
}

// Fills the tokens and the state of `request` from a query.
void read_query(std::string_view query, SignInRequest& request)
{
    SignInTokens& tokens = request.tokens;
    if (query.empty())
        return;
    for (;;) {
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        auto eq = piece.find('=');
        std::string_view key = piece.substr(0, eq);
        // A bare "state" still sets request.state, to an empty string, which is then compared,
        // unlike an absent one.
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
        if (key == "accessToken")
            tokens.access_token = decode_form_value(value);
        else if (key == "refreshToken")
            tokens.refresh_token = decode_form_value(value);
        else if (key == "email")
            tokens.email = decode_form_value(value);
        else if (key == "state")
            request.state = decode_form_value(value);
        // Must come before remove_prefix: npos + 1 wraps to 0, so the loop would never end.
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
}

} // namespace

SignInRequest sign_in_request_of(const http::request_header<>& head)
{
    SignInRequest request;
    const std::string_view target = view(head.target());
    request.method = view(head.method_string());
    request.path = target.substr(0, target.find('?'));
    read_query(query_of(target), request);
    if (head.count(http::field::host) == 1)
        request.host = view(head[http::field::host]);
    return request;
}

} // namespace orvane
