/*
 * Drives HttpClient over real connections to a loopback server and checks the one outcome each
 * fetch reports. The fixture turns the completion callback into a future, so a test starts a
 * request, waits, and then looks at either the HttpResponse or the HttpFailure inside. A status
 * that came back counts as a response, whatever its number, while timeouts, cancellation and
 * refusals are failures. Several tests also read the server's request log to show that nothing was
 * sent.
 */
#include "facilities/http_client.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace orvane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
  protected:
    // Starts a fetch and returns the future of its one outcome.
    std::future<HttpOutcome> fetch(HttpRequest request)
    {
        // The callback shares ownership of the promise because it may run after this function has
        // returned. A promise takes one value, so a second outcome for the same request would make
        // set_value throw.
        auto promise = std::make_shared<std::promise<HttpOutcome>>();
        auto future = promise->get_future();
        client.fetch(std::move(request),
                     [promise](HttpOutcome outcome) { promise->set_value(std::move(outcome)); });
        return future;
    }

    static HttpOutcome wait(std::future<HttpOutcome>& future)
    {
        // The bound turns a lost outcome into a failed test instead of a hang.
        if (future.wait_for(10s) != std::future_status::ready)
            throw std::runtime_error("no outcome");
        // get() leaves the future without a value to give, so each future can go through here
        // once.
        return future.get();
    }

    // The counter is raised first, so ids start at 1 and no two requests of a test share one.
    // cancel() picks its request by this id.
    HttpRequest get(std::string path) { return HttpRequest{++next_id, "GET", server.base() + path, {}, {}}; }

    // Declared before the client because the client's scope is built from server.base().
    // Destruction runs the other way, so the client is gone before the server is.
    testing::LoopbackHttpServer server;
    HttpClient client{HttpScope(server.base())};
    std::uint64_t next_id = 0;
};

TEST_F(HttpClientTest, AnswersEveryStatusWithItsJsonBodyAndRawText)
{
    const std::string html = testing::LoopbackHttpServer::html_page;
    struct Case {
        const char* path;
        long status;
        bool ok;
        json body;
        std::string text;
    };
    // In these rows `ok` is true for 200 and 204 only, and `body` is null whenever the text is not
    // JSON. The empty 204 and the HTML 502 therefore differ in `status`, `ok` and `text`, but not
    // in `body`.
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
    // The echo route answers with what the server received, so this one comparison covers the
    // method, the body and the header.
    EXPECT_EQ(std::get<HttpResponse>(outcome).body,
              json({{"method", "POST"}, {"body", R"({"a":1})"}, {"authorization", "Bearer t"}}));
}

TEST_F(HttpClientTest, ARedirectIsHandedToThePageAndNotFollowed)
{
    // The bearer token must never reach another origin, even one the API sends it to.
    testing::LoopbackHttpServer elsewhere;
    // The path carries the second server's port, which makes that server the one a followed
    // redirect would reach.
    HttpRequest request = get("/redirect/" + std::to_string(elsewhere.port()));
    request.headers = {{"Authorization", "Bearer secret"}};
    auto future = fetch(request);
    auto outcome = wait(future);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
    EXPECT_EQ(std::get<HttpResponse>(outcome).status, 302);
    // One request here and none there shows that the 302 itself was the answer.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
}

TEST_F(HttpClientTest, APeerThatNeverAnswersOrStallsEndsTheRequestWithinItsLimit)
{
    struct Case {
        const char* path;
        HttpLimits limits;
    };
    // The limit that must not fire is set to 60 s in each row. wait() gives up after 10 s, so a
    // pass shows that the 1 s limit ended the request.
    const Case cases[] = {
        // Accepts, reads the request, says nothing: the total limit ends it.
        {"/slow", {.total = 1s, .connect = 1s, .low_speed_bytes = 1, .low_speed_time = 60s}},
        // Starts an answer and stops: the low-speed limit ends it long before the total one.
        {"/stall", {.total = 60s, .connect = 1s, .low_speed_bytes = 1, .low_speed_time = 1s}},
    };
    for (const auto& c : cases) {
        // Limits are fixed when a client is built, so each case has its own. It lives to the end
        // of the loop body, past the wait for its outcome.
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
    // /slow never answers, so the request cannot complete before the cancel, however the two are
    // timed.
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
    // Each URL changes one part of the origin the client was built with. localhost is refused
    // although it names the same machine, because hosts are compared as written and not by
    // address.
    const std::string refused[] = {
        other.base() + "/json",                                         // another port
        "https://127.0.0.1:" + std::to_string(server.port()) + "/json", // another scheme
        "http://localhost:" + std::to_string(server.port()) + "/json",  // another host
    };
    for (const auto& url : refused) {
        auto future = fetch(HttpRequest{++next_id, "GET", url, {}, {}});
        auto outcome = wait(future);
        ASSERT_TRUE(std::holds_alternative<HttpFailure>(outcome)) << url;
        EXPECT_NE(std::get<HttpFailure>(outcome).message.find("refused"), std::string::npos) << url;
    }
    // Both logs matter: the first URL would show up at `other`, the two that reuse the fixture's
    // port at `server`.
    EXPECT_EQ(other.requests().size(), 0u);
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(HttpClientTest, MalformedMethodOrHeaderIsRefused)
{
    // The rows put a line break in the method, a line break in a header value and a space in a
    // header name. CR LF ends a line in HTTP/1.1, so the first two would add lines of their own to
    // the request. All three URLs are in scope, so the refusal cannot come from the address.
    const HttpRequest bad[] = {
        {++next_id, "GET /x HTTP/1.1\r\nX:", server.base() + "/json", {}, {}},
        {++next_id, "GET", server.base() + "/json", {{"X-A", "1\r\nX-Injected: 2"}}, {}},
        {++next_id, "GET", server.base() + "/json", {{"Bad Name", "1"}}, {}},
    };
    for (const auto& request : bad) {
        auto future = fetch(request);
        EXPECT_TRUE(std::holds_alternative<HttpFailure>(wait(future)));
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

} // namespace
} // namespace orvane
