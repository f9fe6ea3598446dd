#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::updater {

struct HttpResponse {
    long status = 0;
    std::string body;
};

// Bytes received so far, and the announced total when the server sent one.
using DownloadProgress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

struct HttpGetOptions {
    std::vector<std::string> headers; // "Name: value"
    std::string user_agent;
    DownloadProgress on_progress; // may be empty
    std::stop_token stop;         // a stop request aborts the transfer
};

// One blocking GET over HTTP(S) (redirects followed, other protocols refused). Any status
// is returned; a transport failure or a stop request throws UpdaterError.
HttpResponse http_get(std::string_view url, const HttpGetOptions& options);

} // namespace orvane::updater
