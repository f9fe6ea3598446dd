/*
 * Performs one blocking GET through libcurl's easy interface and turns a failed transfer into an
 * UpdaterError that names the URL. http_get sets up the handle and a Transfer on its own stack,
 * and libcurl hands a pointer to that Transfer back to on_data and on_tick while curl_easy_perform
 * runs. An exception raised in on_data is parked in the Transfer and rethrown once libcurl has
 * returned, so it is looked at before the result code.
 */
#include "updater/http_get.h"

#include "updater/updater_error.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

namespace orvane::updater {
namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State the callbacks share for one request. The pointers are borrowed from http_get's locals and
// its caller's options, so a Transfer must not outlive that call.
struct Transfer {
    CURL* curl = nullptr;
    HttpGetResponse* response = nullptr;
    const HttpGetOptions* options = nullptr;
    std::uint64_t received = 0;
    std::stop_token stop;
    std::exception_ptr failure; // kept here: nothing may be thrown through libcurl
};

// Takes one piece of the body. Returning anything but the number of bytes offered makes libcurl
// give up with a write error, so the real reason is left in `failure` for http_get to report.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    try {
        const auto& options = *transfer.options;
        // Counting comes before storing, so the piece that crosses the limit is not kept: with a
        // limit of 262144 and 262000 bytes received, a piece of 200 makes 262200 and throws before
        // any of it is written.
        transfer.received += size * count;
        if (transfer.received > options.max_body_bytes)
            throw UpdaterError("the response is larger than " + std::to_string(options.max_body_bytes) +
                               " bytes");
        if (options.body_file) {
            if (std::fwrite(data, 1, size * count, options.body_file) != size * count)
                throw UpdaterError("the download could not be written to disk");
        } else {
            transfer.response->body.append(data, size * count);
        }
        if (options.on_progress) {
            // libcurl reports -1 when the server announced no length, and the total then stays
            // empty rather than becoming a huge unsigned number.
            curl_off_t length = -1;
            curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            std::optional<std::uint64_t> total;
            if (length >= 0)
                total = static_cast<std::uint64_t>(length);
            options.on_progress(transfer.received, total);
        }
        return size * count;
    } catch (...) {
        transfer.failure = std::current_exception();
        return 0; // aborts the transfer
    }
}

// A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which http_get reports as a
// cancellation.
int on_tick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

void global_init()
{
    // Threads that make their first request together wait here until one of them has finished the
    // process-wide initialisation.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpGetResponse http_get(std::string_view url, const HttpGetOptions& options)
{
    global_init();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw UpdaterError("the HTTP client could not be created");

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& header : options.headers) {
        // Append returns the head of the list, or null with the old list untouched. Ownership is
        // therefore let go only after success: a plain reset would free nodes that `next` still
        // uses, and an earlier release would leak them on failure.
        curl_slist* next = curl_slist_append(headers.get(), header.c_str());
        if (!next)
            throw UpdaterError("the HTTP client ran out of memory");
        (void)headers.release();
        headers.reset(next);
    }

    HttpGetResponse response;
    Transfer transfer{curl.get(), &response, &options, 0, options.stop, nullptr};
    // A string_view need not end in a zero byte, which libcurl's C string option requires.
    std::string url_text(url);
    char error[CURL_ERROR_SIZE] = "";

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url_text.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    const char* protocols = options.https_only ? "https" : "http,https";
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Give up on a stalled transfer: under 1 byte/s for a minute.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // libcurl wants milliseconds, so the default of 60 seconds becomes 60000.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.time_limit.count() * 1000));
    // An announced length over the limit fails before any of the body is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!options.user_agent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Progress calls are off by default; without this line on_tick would not run and a stop
    // request would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_tick);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(c);
    // This has to come before the checks of `code`, which would only show a generic write error
    // for an exception from on_data.
    if (transfer.failure) {
        try {
            // Only an UpdaterError gains the URL here. Other exceptions, such as one thrown by
            // on_progress, reach the caller unchanged.
            std::rethrow_exception(transfer.failure);
        } catch (const UpdaterError& e) {
            throw UpdaterError("the request to " + url_text + " failed: " + e.what());
        }
    }
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw UpdaterError("the request to " + url_text + " was cancelled");
    if (code == CURLE_FILESIZE_EXCEEDED)
        throw UpdaterError("the request to " + url_text + " failed: the response is larger than " +
                           std::to_string(options.max_body_bytes) + " bytes");
    if (code == CURLE_UNSUPPORTED_PROTOCOL)
        throw UpdaterError("the request to " + url_text + " was refused: " +
                           (options.https_only ? "only HTTPS is allowed" : "only HTTP(S) is allowed") +
                           (error[0] ? std::string(" (") + error + ")" : std::string()));
    if (code != CURLE_OK)
        throw UpdaterError(std::string("the request to ") + url_text +
                           " failed: " + (error[0] ? error : curl_easy_strerror(code)));
    // A status such as 404 is not a transport failure, so it arrives here and the caller must
    // check it.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace orvane::updater
