#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The name of the cookie that carries a link's token to the page's own files.
inline constexpr std::string_view link_cookie = "orvane_link";

// What the HUD server is asked, as the request's head says it.
struct ServedRequest {
    std::string_view method;
    std::string_view target; // origin form: path, then "?" and the query
    std::string_view host;   // the Host header; empty when there is none
    std::string_view cookie; // the Cookie header; empty when there is none
};

// Who may ask: the addresses the server listens on, its port, and the token a request must carry
// (in the query as `token`, or in the link cookie) when other devices may reach it.
struct ServerAccess {
    std::vector<std::string> addresses; // IPv4 literals, loopback first
    std::uint16_t port = 0;
    std::string token; // empty: no token is asked for
};

enum class Route {
    page,       // the HUD's page: "/overlay" or "/overlay/<group>"
    asset,      // one of the page's files
    feed,       // the live feed of the ride ("/feed")
    to_overlay, // "/": sent on to "/overlay"
    refused,
};

struct RequestVerdict {
    Route route = Route::refused;
    int status = 0;          // 200, 302, 403, 404 or 405
    std::string path;        // without the query
    std::string query;       // without the "?"
    bool set_cookie = false; // the token came in the query: the page's files need it in a cookie
    std::string reason;      // for a refusal, said in its body
};

// Judges a request in this order: the Host must name this server (403, so that a web page cannot
// reach it through a name of its own), the method must be GET or HEAD (405), the token must be
// there when one is asked for (403), and the path must be one the server serves (404).
// The pages are "/overlay" and "/overlay/<group>" for each of the HUD's groups (the contract's
// `hudGroups`); `is_asset` tells whether a path is one of the page's files.
RequestVerdict judge_request(const ServedRequest& request, const ServerAccess& access,
                             const std::function<bool(std::string_view)>& is_asset);

// The value of `name` in a query ("a=1&token=x"), empty when absent.
std::string_view query_value(std::string_view query, std::string_view name);
// The value of cookie `name` in a Cookie header ("a=1; orvane_link=x"), empty when absent.
std::string_view cookie_value(std::string_view header, std::string_view name);

} // namespace orvane
