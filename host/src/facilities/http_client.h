#pragma once

#include "facilities/http_scope.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

struct HttpRequest {
    std::uint64_t id = 0; // chosen by the caller; `cancel` refers to it
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
};

// Any answer the server gave, whatever its status; the page decides what a status means.
struct HttpResponse {
    long status = 0;
    bool ok = false;     // status 200..299
    nlohmann::json body; // `text` parsed as JSON; null when it is empty, not JSON or nested too deeply
    std::string text;    // the body as received, made valid UTF-8
};

// When a request gives up. A peer that accepts and never answers, or stalls in the middle of
// an answer, ends the request with a "request timed out" failure instead of holding it for ever.
struct HttpLimits {
    std::chrono::milliseconds total{10'000};  // the whole request, connecting included
    std::chrono::milliseconds connect{5'000}; // name resolution and connecting
    long low_speed_bytes = 1;                 // fewer bytes a second than this ...
    std::chrono::seconds low_speed_time{5};   // ... for this long ends the transfer
    // The largest body taken, counted as it arrives decompressed: a larger one (or one that
    // announces more) fails with "response too large" without being held in memory. The
    // service's answers are small JSON documents.
    std::size_t max_body_bytes = 8 * 1024 * 1024;
};

struct HttpFailure {
    std::string message;
};

using HttpOutcome = std::variant<HttpResponse, HttpFailure>;

// The page's HTTP client: libcurl transfers on a worker thread of their own, limited to the
// service's API origin and never following a redirect. Each request ends with exactly one call
// of its callback, within the limits, on the worker thread (or at once, on the caller's thread,
// when it is refused before leaving the machine). It fails only when no answer arrived or the
// answer was larger than the limits allow.
class HttpClient {
  public:
    using Callback = std::function<void(HttpOutcome)>;

    explicit HttpClient(HttpScope scope, HttpLimits limits = {});
    // Stops the worker; requests still running are dropped without a callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void fetch(HttpRequest request, Callback done);
    // The request with this id fails with "request cancelled"; unknown ids are ignored.
    void cancel(std::uint64_t id);

  private:
    struct Transfer;
    struct Start {
        HttpRequest request;
        Callback done;
    };
    struct Cancel {
        std::uint64_t id;
    };
    using Command = std::variant<Start, Cancel>;

    void post(Command command);
    void run();
    void apply(Command& command);
    void finish_completed();

    HttpScope scope_;
    HttpLimits limits_;
    struct MultiDeleter {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };
    std::unique_ptr<CURLM, MultiDeleter> multi_;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_; // worker thread only

    std::mutex mutex_;
    std::vector<Command> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace orvane
