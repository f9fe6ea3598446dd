/*
 * Decides whether a URL may be requested by comparing its origin with that of the service's API.
 * The constructor derives the permitted origin once, and `refusal` puts each URL through the same
 * parsing before it compares, so both sides are normalised alike.
 */
#include "facilities/http_scope.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace orvane {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
    void operator()(char* s) const { curl_free(s); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags)
{
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK)
        return std::nullopt;
    std::unique_ptr<char, CurlStringDeleter> owned(raw);
    std::string value(raw);
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return value;
}

} // namespace

HttpScope::HttpScope(std::string_view api_base_url) : base_(api_base_url)
{
    auto origin = origin_of(api_base_url);
    // A base URL that fails this test leaves `allowed_` empty, and `refusal` then turns down every
    // URL.
    if (origin && (origin->scheme == "https" || (origin->scheme == "http" && is_loopback(origin->host))))
        allowed_ = std::move(origin);
}

std::optional<HttpScope::Origin> HttpScope::origin_of(std::string_view url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    std::string text(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto scheme = part(parsed.get(), CURLUPART_SCHEME, 0);
    auto host = part(parsed.get(), CURLUPART_HOST, 0);
    auto port = part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port)
        return std::nullopt;
    return Origin{*scheme, *host, *port};
}

bool HttpScope::is_loopback(std::string_view host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    in_addr v4{};
    std::string text(host);
    return ::inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::optional<std::string> HttpScope::refusal(std::string_view url) const
{
    std::string quoted = "\"";
    quoted.append(url).append("\"");
    if (!allowed_)
        return "the service's API base URL \"" + base_ + "\" is not an HTTPS URL";
    auto origin = origin_of(url);
    if (!origin)
        return quoted.append(" is not an absolute URL");
    // Path and query play no part; scheme, host and port must all be equal.
    if (*origin != *allowed_)
        return quoted.append(" is outside the service's API (").append(base_).append(")");
    return std::nullopt;
}

} // namespace orvane
