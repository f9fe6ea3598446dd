/*
 * Decides from a request's head alone how the server answers it: a route with its status, or a
 * refusal with its reason. The main function splits the target, runs its checks in order and
 * returns at the first that fails, using the helpers to compare host, token and path. Nothing is
 * kept between requests. The helpers return views into the request's own text, and the verdict
 * copies what it keeps.
 */
#include "browser_source/request_check.h"

#include "bridge_contract.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    // The sizes must match first, because std::equal reads as many characters of `b` as `a` has.
    // The casts are needed since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool names_this_server(std::string_view host, const ServerAccess& access)
{
    // Without a port the Host means port 80.
    std::string_view name = host;
    std::string_view port = "80";
    if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
    }
    // Compared as text, so the port must be written exactly as the number prints: for port 80,
    // "080" or nothing after the colon does not match.
    if (port != std::to_string(access.port))
        return false;
    if (equals_ignoring_case(name, "localhost"))
        return true;
    return std::find(access.addresses.begin(), access.addresses.end(), name) != access.addresses.end();
}

bool same_secret(std::string_view given, std::string_view token)
{
    // sodium_memcmp takes the same time wherever the first difference lies, unlike ==. It reads
    // token.size() bytes from both sides, so the lengths are compared first.
    return given.size() == token.size() && sodium_memcmp(given.data(), token.data(), token.size()) == 0;
}

bool is_page(std::string_view path)
{
    constexpr std::string_view page = "/overlay";
    if (path == page)
        return true;
    if (!path.starts_with("/overlay/"))
        return false;
    // Skips "/overlay" and the slash after it, leaving the group's name, which must equal an entry
    // of the contract's list exactly.
    const auto group = path.substr(page.size() + 1);
    return std::find(hud_groups.begin(), hud_groups.end(), group) != hud_groups.end();
}

RequestVerdict refusal(int status, std::string reason)
{
    RequestVerdict verdict;
    verdict.status = status;
    verdict.reason = std::move(reason);
    return verdict;
}

} // namespace

std::string_view query_value(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const auto end = query.find('&');
        const auto pair = query.substr(0, end);
        // The size test keeps the index at name.size() in range, and the "=" test stops "tokens=x"
        // from matching "token". The first match wins, and its value is returned as written,
        // without percent-decoding.
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return {};
}

std::string_view cookie_value(std::string_view header, std::string_view name)
{
    while (!header.empty()) {
        const auto end = header.find(';');
        auto pair = header.substr(0, end);
        // Cookies are separated by "; ", so each pair after the first starts with a space.
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        if (end == std::string_view::npos)
            break;
        header.remove_prefix(end + 1);
    }
    return {};
}

RequestVerdict judge_request(const ServedRequest& request, const ServerAccess& access,
                             const std::function<bool(std::string_view)>& is_asset)
{
    if (!names_this_server(request.host, access))
        return refusal(403, "This address is not one Orvane serves the HUD on.");
    if (request.method != "GET" && request.method != "HEAD")
        return refusal(405, "Only GET and HEAD are served here.");

    const auto question = request.target.find('?');
    // With no "?" `question` is npos, and substr then takes the whole target as the path.
    const auto path = request.target.substr(0, question);
    const auto query =
        question == std::string_view::npos ? std::string_view{} : request.target.substr(question + 1);

    bool token_in_query = false;
    if (!access.token.empty()) {
        token_in_query = same_secret(query_value(query, "token"), access.token);
        if (!token_in_query && !same_secret(cookie_value(request.cookie, link_cookie), access.token))
            return refusal(403, "This link is not valid (any more): copy it again from Orvane's settings.");
    }

    RequestVerdict verdict;
    verdict.status = 200;
    verdict.path = std::string(path);
    verdict.query = std::string(query);
    if (path == "/") {
        verdict.route = Route::to_overlay;
        verdict.status = 302;
    } else if (is_page(path)) {
        verdict.route = Route::page;
        // Only a page opened with the token in its query asks for the cookie; a request let in by
        // the cookie already has it.
        verdict.set_cookie = token_in_query;
    } else if (path == "/feed") {
        verdict.route = Route::feed;
    } else if (path.starts_with("/assets/") && is_asset(path)) {
        verdict.route = Route::asset;
    } else {
        return refusal(404, "Nothing is served at this address.");
    }
    return verdict;
}

} // namespace orvane
