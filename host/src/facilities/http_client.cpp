/*
 * Runs HTTP transfers on one worker thread, which drives the libcurl handles while other threads
 * queue commands and wake it. A request is checked on the caller's thread, queued, made into a
 * transfer by the worker and kept in a map by id until it completes or is cancelled. Each round
 * takes the queue, applies it, lets libcurl make progress, reports what finished and sleeps. The
 * mutex guards the queue and the stop flag alone; callbacks run without it, so they may fetch or
 * cancel again.
 */
#include "facilities/http_client.h"

#include "text/bounded_json.h"
#include "text/lossy_utf8.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace orvane {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Global setup must happen once per process, however many clients are built and on whichever
// threads.
void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_token(std::string_view s)
{
    // Taken as unsigned char because `isalnum` is undefined for negative values, which bytes above
    // 127 can be as plain char.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

bool has_line_break(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::optional<std::string> invalid_part(const HttpRequest& request)
{
    if (!is_token(request.method))
        return "invalid HTTP method \"" + request.method + "\"";
    // A line break in a value would end the header early and start another line of the request.
    for (const auto& [name, value] : request.headers)
        if (!is_token(name) || has_line_break(value))
            return "invalid HTTP header \"" + name + "\"";
    return std::nullopt;
}

HttpResponse response_of(long status, const std::string& received)
{
    HttpResponse response{status, status >= 200 && status <= 299, nullptr, lossy_utf8(received)};
    // An empty or blank body is no parse error; it leaves `body` null.
    if (response.text.find_first_not_of(" \t\r\n") == std::string::npos)
        return response;
    response.body = parse_json_within_depth(response.text);
    // Text that is not JSON is still an answer: `body` becomes null and the caller has `text`.
    if (response.body.is_discarded())
        response.body = nullptr;
    return response;
}

std::string size_text(std::size_t bytes)
{
    constexpr std::size_t mib = 1024 * 1024;
    // 8388608 reads "8 MiB", while 1000 reads "1000 bytes".
    return bytes % mib == 0 ? std::to_string(bytes / mib) + " MiB" : std::to_string(bytes) + " bytes";
}

HttpFailure failure_of(CURLcode code, const char* detail, bool too_large, std::size_t max_body)
{
    // Refused by the announced length, or stopped by the body callback below.
    if (too_large || code == CURLE_FILESIZE_EXCEEDED)
        return HttpFailure{"response too large: the body exceeds " + size_text(max_body)};
    // The error buffer stays empty when libcurl has no detail to add, so the general text for the
    // code stands in.
    std::string reason = detail[0] ? detail : curl_easy_strerror(code);
    // The total, connect and low-speed limits all end with this code.
    if (code == CURLE_OPERATION_TIMEDOUT)
        return HttpFailure{"request timed out: " + reason};
    return HttpFailure{"request failed: " + reason};
}

} // namespace

// Lives on the heap at a fixed address, because libcurl holds pointers to the transfer and its
// error buffer while the map entry's owner is moved about.
struct HttpClient::Transfer {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    std::string received;
    std::size_t max_body = 0;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};
    Callback done;

    // libcurl's body callback, called with the body as decoded: a short count ends the transfer.
    static size_t append_body(char* data, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // `received` never grows past `max_body`, so the subtraction cannot wrap. With a limit of
        // 100 and 90 held, 10 more bytes fit and 11 end the transfer.
        if (bytes > transfer.max_body - transfer.received.size()) {
            transfer.too_large = true;
            return 0;
        }
        transfer.received.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient(HttpScope scope, HttpLimits limits) : scope_(std::move(scope)), limits_(limits)
{
    init_curl_once();
    multi_.reset(curl_multi_init());
    // Started last, as the worker uses the multi handle from its first round.
    worker_ = std::thread([this] { run(); });
}

// Must not run inside a callback on the worker, which would then join itself. Once the worker has
// ended, the remaining easy handles can be detached here, as they must be before they and the
// multi handle are cleaned up.
HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_.get());
    worker_.join();
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(multi_.get(), transfer->easy.get());
}

void HttpClient::fetch(HttpRequest request, Callback done)
{
    auto refused = scope_.refusal(request.url);
    if (!refused)
        refused = invalid_part(request);
    // The callback runs before `fetch` returns, so the caller must not hold a lock that it also
    // takes.
    if (refused) {
        done(HttpFailure{"request refused: " + *refused});
        return;
    }
    post(Start{std::move(request), std::move(done)});
}

// Commands keep their order, so a cancel posted after its fetch from the same thread finds the
// transfer, unless it has already ended.
void HttpClient::cancel(std::uint64_t id)
{
    post(Cancel{id});
}

void HttpClient::post(Command command)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(command));
    }
    // A wake-up sent while the worker is not polling makes its next poll return at once, so a
    // command queued in between is not left waiting.
    curl_multi_wakeup(multi_.get());
}

void HttpClient::run()
{
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            // Swapped out so that the lock is free while commands are applied and callbacks run.
            commands.swap(queue_);
        }
        for (auto& command : commands)
            apply(command);
        int running = 0;
        curl_multi_perform(multi_.get(), &running);
        finish_completed();
        // libcurl shortens the wait to its own next deadline; with no transfer running the worker
        // sleeps until `post` or the destructor wakes it, so an idle client costs no wake-ups.
        const int wait_ms = running > 0 ? 1000 : std::numeric_limits<int>::max();
        curl_multi_poll(multi_.get(), nullptr, 0, wait_ms, nullptr);
    }
}

void HttpClient::apply(Command& command)
{
    if (auto* cancel = std::get_if<Cancel>(&command)) {
        auto it = transfers_.find(cancel->id);
        if (it == transfers_.end())
            return;
        // Taken out of the map and detached before the callback, so this transfer cannot complete
        // as well and call back twice.
        auto transfer = std::move(it->second);
        transfers_.erase(it);
        curl_multi_remove_handle(multi_.get(), transfer->easy.get());
        transfer->done(HttpFailure{"request cancelled"});
        return;
    }

    auto& start = std::get<Start>(command);
    const HttpRequest& request = start.request;
    // The id is the key for `cancel`, so the newcomer fails and the running request goes on
    // untouched.
    if (transfers_.contains(request.id)) {
        start.done(HttpFailure{"request id " + std::to_string(request.id) + " is already in use"});
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(start.done);
    transfer->max_body = limits_.max_body_bytes;
    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Only the origin the scope allowed: no redirects, no other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits_.low_speed_bytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.low_speed_time.count()));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    // Refuses a body by its announced length; the callback below counts the decoded bytes, which
    // can be more than was announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Transfer::append_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (request.body) {
        // The size goes first, because the copy below relies on it; without it the body would end
        // at its first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body->c_str());
    }
    // HEAD needs its own option, or libcurl would wait for a body that never comes. A GET with a
    // body must be named, since setting post fields turns the request into a POST.
    if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET" || request.body)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Appending returns the head of the list, so ownership is released for the call and taken back
    // with the result.
    for (const auto& [name, value] : request.headers)
        transfer->headers.reset(
            curl_slist_append(transfer->headers.release(), (name + ": " + value).c_str()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get());

    curl_multi_add_handle(multi_.get(), easy);
    transfers_.emplace(request.id, std::move(transfer));
}

void HttpClient::finish_completed()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The map is keyed by id and the message carries just the handle, hence the search.
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& entry) {
            return entry.second->easy.get() == message->easy_handle;
        });
        if (it == transfers_.end())
            continue;
        // Read before the handle is removed, which invalidates the message.
        CURLcode code = message->data.result;
        auto transfer = std::move(it->second);
        transfers_.erase(it);
        curl_multi_remove_handle(multi_.get(), transfer->easy.get());
        // A status such as 404 still counts as CURLE_OK and goes out as a response.
        if (code != CURLE_OK) {
            transfer->done(failure_of(code, transfer->error, transfer->too_large, transfer->max_body));
            continue;
        }
        long status = 0;
        curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &status);
        transfer->done(response_of(status, transfer->received));
    }
}

} // namespace orvane
