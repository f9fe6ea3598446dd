/*
 * Exercises the HTTP client against servers on the loopback interface: which replies count as
 * answers, what ends a request early, and which requests are refused before anything is sent. A
 * fetch reports through a callback that fills a promise, and the test blocks on its future with a
 * deadline of its own. The fixture pairs one server with a client scoped to it; tests of time and
 * size limits make their own client, to set other limits or to reach a peer that sends prepared
 * bytes.
 */
#include "facilities/http_client.h"
#include "raw_http_peer.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iostream>

namespace orvane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
  protected:
    // Starts a fetch and returns the future of its one outcome.
    std::future<HttpOutcome> fetch(HttpRequest request)
    {
        // Held by a shared_ptr so that the callback can be copied and the promise outlives this
        // function, which can return before the answer comes. A second call would make set_value
        // throw, so one request must give one outcome.
        auto promise = std::make_shared<std::promise<HttpOutcome>>();
        auto future = promise->get_future();
        client.fetch(std::move(request),
                     [promise](HttpOutcome outcome) { promise->set_value(std::move(outcome)); });
        return future;
    }

    static HttpOutcome wait(std::future<HttpOutcome>& future)
    {
        // A lost outcome fails the test after 10 s instead of hanging it. get() empties the
        // future, so each future can be waited for only once.
        if (future.wait_for(10s) != std::future_status::ready)
            throw std::runtime_error("no outcome");
        return future.get();
    }

    // Each request takes a fresh id, because cancel() names a request by its id.
    HttpRequest get(std::string path) { return HttpRequest{++next_id, "GET", server.base() + path, {}, {}}; }

    // Must stay above `client`: the client's scope is built from this server's address, and
    // members are destroyed in reverse order, so the client goes before its server.
    testing::LoopbackHttpServer server;
    HttpClient client{HttpScope(server.base())};
    std::uint64_t next_id = 0;
};

TEST_F(HttpClientTest, AnswersEveryStatusWithItsJsonBodyAndRawText)
{
    const std::string html = testing::LoopbackHttpServer::html_page;
    // The status alone decides `ok`, and a 401 or 502 is still an HttpResponse, not an
    // HttpFailure. Where the text does not parse as JSON, `body` is null and `text` carries the
    // answer.
    struct Case {
        const char* path;
        long status;
        bool ok;
        json body;
        std::string text;
    };
    const Case cases[] = {
        {"/json", 200, true, json{{"ok", true}, {"n", 1}}, R"({"ok":true,"n":1})"},
        {"/status/404", 404, false, json{{"error", "missing"}}, R"({"error":"missing"})"},
        {"/empty", 204, true, nullptr, ""},
        // Bodies that are not JSON are answers too: the page decides what they mean.
        {"/text", 200, true, nullptr, "hello"},
        {"/html/401", 401, false, nullptr, html},
        {"/html/403", 403, false, nullptr, html},
        {"/html/502", 502, false, nullptr, html},
        {"/bytes", 200, true, nullptr, "ok \uFFFD"},
    };
    for (const auto& c : cases) {
        auto future = fetch(get(c.path));
        auto outcome = wait(future);
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome)) << c.path;
        const auto& response = std::get<HttpResponse>(outcome);
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.ok, c.ok) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(response.text, c.text) << c.path;
    }
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody)
{
    HttpRequest request{
        ++next_id, "POST", server.base() + "/echo", {{"Authorization", "Bearer t"}}, R"({"a":1})"};
    auto future = fetch(request);
    auto outcome = wait(future);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
    // The server reports what it received, so this checks what went over the wire and not merely
    // the request object.
    EXPECT_EQ(std::get<HttpResponse>(outcome).body,
              json({{"method", "POST"}, {"body", R"({"a":1})"}, {"authorization", "Bearer t"}}));
}

TEST_F(HttpClientTest, ARedirectIsHandedToThePageAndNotFollowed)
{
    // The bearer token must never reach another origin, even one the API sends it to.
    testing::LoopbackHttpServer elsewhere;
    // The redirect points at the second server's port, so following it would show up in that
    // server's list of requests.
    HttpRequest request = get("/redirect/" + std::to_string(elsewhere.port()));
    request.headers = {{"Authorization", "Bearer secret"}};
    auto future = fetch(request);
    auto outcome = wait(future);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
    EXPECT_EQ(std::get<HttpResponse>(outcome).status, 302);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
}

TEST_F(HttpClientTest, APeerThatNeverAnswersOrStallsEndsTheRequestWithinItsLimit)
{
    struct Case {
        const char* path;
        HttpLimits limits;
    };
    // Each row puts only one limit within reach: 1 s in total against 60 s at low speed, then the
    // other way round. Both end with the same message prefix, so the 10 s that wait() allows are
    // what prove the short limit fired.
    const Case cases[] = {
        // Accepts, reads the request, says nothing: the total limit ends it.
        {"/slow", {.total = 1s, .connect = 1s, .low_speed_bytes = 1, .low_speed_time = 60s}},
        // Starts an answer and stops: the low-speed limit ends it long before the total one.
        {"/stall", {.total = 60s, .connect = 1s, .low_speed_bytes = 1, .low_speed_time = 1s}},
    };
    for (const auto& c : cases) {
        HttpClient limited{HttpScope(server.base()), c.limits};
        auto promise = std::make_shared<std::promise<HttpOutcome>>();
        auto future = promise->get_future();
        limited.fetch(get(c.path),
                      [promise](HttpOutcome outcome) { promise->set_value(std::move(outcome)); });
        auto outcome = wait(future);
        ASSERT_TRUE(std::holds_alternative<HttpFailure>(outcome)) << c.path;
        EXPECT_TRUE(std::get<HttpFailure>(outcome).message.starts_with("request timed out: "))
            << c.path << ": " << std::get<HttpFailure>(outcome).message;
    }
}

TEST_F(HttpClientTest, CancelFailsThePendingRequest)
{
    auto request = get("/slow");
    auto future = fetch(request);
    // Nothing waits between fetch and cancel, so the cancel may come before the request has
    // reached the server. The outcome must be the same either way.
    client.cancel(request.id);
    auto outcome = wait(future);
    ASSERT_TRUE(std::holds_alternative<HttpFailure>(outcome));
    EXPECT_EQ(std::get<HttpFailure>(outcome).message, "request cancelled");

    // The client goes on serving other requests.
    auto next = fetch(get("/json"));
    EXPECT_TRUE(std::holds_alternative<HttpResponse>(wait(next)));
}

TEST_F(HttpClientTest, RequestsOutsideTheScopeNeverLeaveTheMachine)
{
    testing::LoopbackHttpServer other;
    const std::string refused[] = {
        other.base() + "/json",                                         // another port
        "https://127.0.0.1:" + std::to_string(server.port()) + "/json", // another scheme
        "http://localhost:" + std::to_string(server.port()) + "/json",  // another host
    };
    // The host is compared as written, not by the address it resolves to: localhost is refused
    // although it normally leads to the same machine. A refusal arrives through the callback like
    // any other outcome, so callers need no second error path.
    for (const auto& url : refused) {
        auto future = fetch(HttpRequest{++next_id, "GET", url, {}, {}});
        auto outcome = wait(future);
        ASSERT_TRUE(std::holds_alternative<HttpFailure>(outcome)) << url;
        EXPECT_NE(std::get<HttpFailure>(outcome).message.find("refused"), std::string::npos) << url;
    }
    EXPECT_EQ(other.requests().size(), 0u);
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(HttpClientTest, MalformedMethodOrHeaderIsRefused)
{
    // Put on the wire as they are, the first two would add lines of their own to the request,
    // through the line break in the method or in the header value. The third has a space in a
    // header name, which HTTP does not allow.
    const HttpRequest bad[] = {
        {++next_id, "GET /x HTTP/1.1\r\nX:", server.base() + "/json", {}, {}},
        {++next_id, "GET", server.base() + "/json", {{"X-A", "1\r\nX-Injected: 2"}}, {}},
        {++next_id, "GET", server.base() + "/json", {{"Bad Name", "1"}}, {}},
    };
    for (const auto& request : bad) {
        auto future = fetch(request);
        EXPECT_TRUE(std::holds_alternative<HttpFailure>(wait(future)));
    }
    // No request arrived, so the check comes before sending and not from the server's reply.
    EXPECT_EQ(server.requests().size(), 0u);
}

// The outcome of one GET from a client of its own with the default limits.
HttpOutcome get_once(const std::string& base, const std::string& path)
{
    // The scope is the given peer's own address. The client must live until the outcome is in,
    // which the wait below ensures before the function returns it.
    HttpClient own{HttpScope(base)};
    auto promise = std::make_shared<std::promise<HttpOutcome>>();
    auto future = promise->get_future();
    own.fetch(HttpRequest{1, "GET", base + path, {}, {}},
              [promise](HttpOutcome outcome) { promise->set_value(std::move(outcome)); });
    if (future.wait_for(20s) != std::future_status::ready)
        throw std::runtime_error("no outcome");
    return future.get();
}

// `data` in the gzip format.
std::string gzipped(const std::string& data)
{
    z_stream z{};
    // 15 is the largest window size; adding 16 makes zlib write a gzip header and trailer in place
    // of its own format.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can end the
    // stream. The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&z, data.size()), '\0');
    // zlib's input pointer is not const by default, though deflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Resident memory of this process in KiB. substr(6) drops "VmRSS:", and stol skips the blanks and
// stops at the unit. Without that file or line the result is 0.
long resident_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return 0;
}

TEST(HttpClientLimits, ABodyPastTheLimitFailsAsTooLargeHoweverItArrives)
{
    const std::size_t limit = HttpLimits{}.max_body_bytes;
    // 8 << 20 is 8,388,608 bytes, the "8 MiB" in the failure message below. A new default has to
    // change here and in that text too.
    ASSERT_EQ(limit, 8u << 20);
    // One byte over, the smallest body that must fail.
    const std::string over(limit + 1, 'x');
    // Its Content-Length is far below the limit, so only counting the bytes after decompression
    // can catch it.
    const std::string bomb = gzipped(std::string(64u << 20, ' ')); // 64 MiB of spaces, about 64 KiB sent
    struct Case {
        const char* name;
        std::string response;
    } cases[] = {
        {"announced by its length",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(over.size()) + "\r\n\r\n" + over},
        {"unannounced, until the peer hangs up", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + over},
        {"a small gzip body that expands past it",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
             "\r\n\r\n" + bomb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RawHttpPeer peer(c.response);
        // The memory figures are printed and not asserted on, since they cover the whole process,
        // including the large strings built above.
        const long before = resident_kib();
        auto outcome = get_once(peer.base(), "/api");
        const long after = resident_kib();
        std::cout << "[ rss      ] " << c.name << ": " << before << " -> " << after << " KiB\n";
        ASSERT_TRUE(std::holds_alternative<HttpFailure>(outcome));
        EXPECT_EQ(std::get<HttpFailure>(outcome).message, "response too large: the body exceeds 8 MiB");
    }

    // A body of exactly the limit, compressed or not, is an answer like any other.
    const std::string at_limit = "\"" + std::string(limit - 2, 'y') + "\"";
    const std::string packed = gzipped(at_limit);
    for (const auto& response : {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + at_limit,
                                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                     std::to_string(packed.size()) + "\r\n\r\n" + packed}) {
        testing::RawHttpPeer peer(response);
        auto outcome = get_once(peer.base(), "/api");
        // The streamed text is evaluated only when the assertion fails; with a response in hand,
        // std::get<HttpFailure> would throw.
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome)) << std::get<HttpFailure>(outcome).message;
        EXPECT_EQ(std::get<HttpResponse>(outcome).text.size(), limit);
        EXPECT_TRUE(std::get<HttpResponse>(outcome).body.is_string());
    }
}

TEST_F(HttpClientTest, JsonNestedPastTheDepthLimitIsPassedOnAsTextOnly)
{
    // nested(2, "1") gives [[1]].
    auto nested = [](std::size_t depth, const std::string& inner = "") {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    // Arrays and objects count together: 63 brackets around {"a":{"b":1}} make 65 levels, one too
    // many. The same 63 around a string stay 63, whatever brackets the string holds.
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    } cases[] = {
        {"at the limit", nested(64), true},
        {"one level past it", nested(65), false},
        {"half a million levels", nested(500'000), false},
        {"objects count as levels", nested(63, R"({"a":{"b":1}})"), false},
        {"brackets inside strings do not", nested(63, R"("[[[{{\"[[")"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/deep", {200, c.text});
        auto future = fetch(get("/deep"));
        auto outcome = wait(future);
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
        const auto& response = std::get<HttpResponse>(outcome);
        EXPECT_EQ(response.text, c.text) << "the text always reaches the page";
        // Past the limit the body must be null, so the page can tell the case only from `text`;
        // the outcome is still a response and not a failure.
        if (c.parsed)
            EXPECT_EQ(response.body, json::parse(c.text));
        else
            EXPECT_TRUE(response.body.is_null());
    }
}

} // namespace
} // namespace orvane
