#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::updater {

// What the server answered: its status and, unless it went to a file, the body.
struct HttpGetResponse {
    long status = 0;
    std::string body;
};

// Bytes received so far, and the announced total when the server sent one.
using DownloadProgress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

struct HttpGetOptions {
    std::vector<std::string> headers; // "Name: value"
    std::string user_agent;
    DownloadProgress on_progress;              // may be empty
    std::stop_token stop;                      // a stop request aborts the transfer
    bool https_only = true;                    // plain HTTP refused, for the first request and every redirect
    std::uint64_t max_body_bytes = 256 * 1024; // after decompression; more fails the request
    std::chrono::seconds time_limit{60};       // for the whole transfer, redirects included
    std::FILE* body_file = nullptr;            // where the body goes instead of HttpGetResponse::body
};

// One blocking GET over HTTPS (or HTTP where allowed), redirects followed, other protocols
// refused. Any status is returned; a transport failure, a body over its limit, the time limit
// or a stop request throws UpdaterError.
HttpGetResponse http_get(std::string_view url, const HttpGetOptions& options);

} // namespace orvane::updater
