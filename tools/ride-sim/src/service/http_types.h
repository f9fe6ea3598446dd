/*
 * Plain request and response values that the routing code takes and returns, together with the
 * text encoders used to build links and pages. A response starts as an empty 200 JSON answer, and
 * handlers change what differs.
 */
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ridesim {

// A request as the routing sees it, free of any network library.
struct HttpRequest {
    std::string method;
    // Path and query string together, still percent-encoded; path() cuts at the first '?' without
    // decoding, and query() decodes on lookup.
    std::string target;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;

    std::string path() const { return target.substr(0, target.find('?')); }
    std::optional<std::string> query(std::string_view key) const;
    // The lookup is an exact map search, so the name must be passed in lower case.
    std::optional<std::string> header(const std::string& lowerName) const;
    std::optional<std::string> bearerToken() const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // A list of pairs, so order is kept and a name may occur twice.
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;             // answer this late
    bool dropConnection = false; // close without answering

    static HttpResponse json(int status, const nlohmann::json& body);
    static HttpResponse error(int status, const std::string& message);
};

std::string percentDecode(std::string_view text);
std::string percentEncode(std::string_view text);
std::string htmlEscape(std::string_view text);

} // namespace ridesim
