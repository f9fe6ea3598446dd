/*
 * Tests HudServer over real loopback connections, from single requests to long-lived event
 * streams. The helpers build options, publications and raw requests; `start` turns a failed start
 * into a test failure, and each test then talks to the port the server reports. Server events
 * happen on its own thread, so tests wait with `eventually` for counts of viewers or connections
 * before relying on them. Together the tests fix which requests are refused, what a late viewer is
 * given, how slow or silent clients lose their place, and that destroying the server ends its
 * connections and its thread.
 */
#include "browser_source/hud_server.h"
#include "config/content_security_policy.h"
#include "support/listening_ports.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::HttpAnswer;
using testing::RawClient;
using Json = nlohmann::json;

const std::string token = "q7Vd0_5ZQm-3yJ8c1xKf2A";

// Built once on first use and kept until the program ends, so the table outlives the servers that
// the tests start with it.
const AssetTable& assets()
{
    static const AssetTable table = AssetTable::embedded();
    return table;
}

// Gives null after recording the failure, because ADD_FAILURE does not leave the calling test;
// that is why callers assert the pointer before using it.
std::unique_ptr<HudServer> start(HudServerOptions options, HudServer::AskForSparkline ask = {})
{
    auto started = HudServer::start(std::move(options), assets(), std::move(ask));
    if (auto* error = std::get_if<std::string>(&started)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    // The pointer sits inside the variant and a unique_ptr cannot be copied, so it has to be moved
    // out explicitly.
    return std::move(std::get<std::unique_ptr<HudServer>>(started));
}

HudServerOptions loopback_only()
{
    // Sets neither port nor token: tests ask the running server for its port, and requests need no
    // token.
    HudServerOptions options;
    options.access.addresses = {"127.0.0.1"};
    return options;
}

// Other devices allowed: 127.0.0.2 (loopback too, so that nothing leaves the machine) stands for
// the machine's address on the local network.
HudServerOptions with_lan()
{
    HudServerOptions options;
    options.access.addresses = {"127.0.0.1", "127.0.0.2"};
    options.access.token = token;
    return options;
}

std::string host_of(const HudServer& server, std::string_view address = "127.0.0.1")
{
    return std::string(address) + ":" + std::to_string(server.port());
}

// One second's piece of a ride: publication(30) has power 230, elapsedSeconds 30 and a single
// point, with `sparklineFrom` 30. It fits only a list that already holds points 0 to 29. `padding`
// makes the event larger without changing its meaning.
std::string publication(int second, std::size_t padding = 0)
{
    return Json{{"trainerData",
                 {{"power", 200 + second}, {"elapsedSeconds", second}, {"pad", std::string(padding, 'x')}}},
                {"rideState", "started"},
                {"sparkline", Json::array({{{"elapsed", second}, {"powerPct", 95}, {"heartRate", 140}}})},
                {"sparklineFrom", second},
                {"sparklineId", 1}}
        .dump();
}

// The full list from point 0: whole_publication(30) holds points 0 to 29, so publication(30) is
// the piece that follows it. Both use the same `sparklineId`, which marks them as parts of one
// list.
std::string whole_publication(int seconds)
{
    Json points = Json::array();
    for (int i = 0; i < seconds; ++i)
        points.push_back({{"elapsed", i}, {"powerPct", 95}, {"heartRate", 140}});
    return Json{{"trainerData", {{"power", 200 + seconds}, {"elapsedSeconds", seconds}}},
                {"rideState", "started"},
                {"sparkline", points},
                {"sparklineFrom", 0},
                {"sparklineId", 1}}
        .dump();
}

// The empty line at the end completes the request. The connection then stays open as a stream, so
// callers read it with RawClient and do not wait for a finished answer.
std::string feed_request(const HudServer& server, std::string_view target = "/feed",
                         std::string_view address = "127.0.0.1")
{
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: " + host_of(server, address) +
           "\r\nAccept: text/event-stream\r\n\r\n";
}

// The first script the page loads, as its document names it.
std::string script_path(const std::string& page)
{
    // Gives the path without its quotes, or an empty string if the page names no script. The raw
    // string needs its own delimiter because the pattern itself contains a bracket followed by a
    // quote, which would end a plain one early.
    std::smatch match;
    return std::regex_search(page, match, std::regex(R"re(src="(/assets/[^"]+\.js)")re")) ? match[1].str()
                                                                                          : "";
}

TEST(HudServer, EachRequestIsAnsweredForWhatItIs)
{
    auto server = start(loopback_only());
    ASSERT_TRUE(server);
    const std::string host = host_of(*server);
    // Fetched before the table is built, because the script's name is known only from the page.
    const auto page = testing::request(server->port(), "GET", "/overlay", host);
    const std::string script = script_path(page.body);
    ASSERT_FALSE(script.empty()) << page.body;

    struct Case {
        const char* what;
        std::string method, target, host, extra;
        int status;
        const char* content_type;
    };
    // The case with a body closes the header section itself, inside `extra`, and puts the five
    // bytes after it. The one with a huge header sends 20000 characters in a single field.
    const Case cases[] = {
        {"the whole HUD", "GET", "/overlay", host, "", 200, "text/html; charset=utf-8"},
        {"one group", "GET", "/overlay/power", host, "", 200, "text/html; charset=utf-8"},
        {"the page's script", "GET", script, host, "", 200, "text/javascript; charset=utf-8"},
        {"by the name localhost", "GET", "/overlay", "localhost:" + std::to_string(server->port()), "", 200,
         "text/html; charset=utf-8"},
        {"the root", "GET", "/", host, "", 302, nullptr},
        {"a group the HUD has not", "GET", "/overlay/weather", host, "", 404, "text/plain; charset=utf-8"},
        {"the settings page", "GET", "/settings", host, "", 404, "text/plain; charset=utf-8"},
        {"a file not in the table", "GET", "/assets/nothing.js", host, "", 404, "text/plain; charset=utf-8"},
        {"POST", "POST", "/overlay", host, "Content-Length: 0\r\n", 405, "text/plain; charset=utf-8"},
        {"DELETE", "DELETE", "/feed", host, "", 405, "text/plain; charset=utf-8"},
        {"a foreign Host", "GET", "/overlay", "rebind.example:" + std::to_string(server->port()), "", 403,
         "text/plain; charset=utf-8"},
        {"no Host", "GET", "/overlay", "", "", 403, "text/plain; charset=utf-8"},
        {"a huge header", "GET", "/overlay", host, "X-Filler: " + std::string(20000, 'a') + "\r\n", 431,
         "text/plain; charset=utf-8"},
        {"a body", "GET", "/overlay", host, "Content-Length: 5\r\n\r\nhello", 400,
         "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const auto answer = testing::request(server->port(), c.method, c.target, c.host, c.extra);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // Null for the redirect, whose content type is left unchecked.
        if (c.content_type)
            EXPECT_EQ(answer.header("content-type"), c.content_type) << c.what;
        // Checked for refusals and the redirect too, not just for pages: the protective headers
        // belong on every answer in the table.
        EXPECT_EQ(answer.header("content-security-policy"), content_security_policy) << c.what;
        EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << c.what;
        if (c.status >= 400)
            EXPECT_FALSE(answer.body.empty()) << c.what << ": a refusal says why";
    }
    EXPECT_EQ(testing::request(server->port(), "POST", "/overlay", host).header("allow"), "GET, HEAD");
    EXPECT_EQ(testing::request(server->port(), "GET", "/?x=1", host).header("location"), "/overlay?x=1");

    // HEAD: the page's headers, with its length, and no body.
    const auto head = testing::request(server->port(), "HEAD", "/overlay", host);
    EXPECT_EQ(head.status, 200);
    // HEAD has to announce the length that GET would send, although no body follows.
    EXPECT_EQ(head.header("content-length"), std::to_string(page.body.size()));
    EXPECT_TRUE(head.body.empty());
    EXPECT_NE(page.body.find("<div id=\"root\"></div>"), std::string::npos);

    // Text that is no HTTP at all.
    RawClient garbage(server->port());
    garbage.send("\x16\x03\x01 hello\r\n\r\n");
    garbage.read_to_end();
    EXPECT_EQ(testing::parse_answer(garbage.received()).status, 400);
}

TEST(HudServer, WithOtherDevicesAllowedEveryRequestNeedsTheTokenAndTheFilesGetItFromACookie)
{
    auto server = start(with_lan());
    ASSERT_TRUE(server);
    const std::string lan_host = host_of(*server, "127.0.0.2");
    // The address connected to is fixed, while the Host header is passed separately, so a foreign
    // Host can be tried over the right address.
    const auto on_lan = [&](std::string_view target, std::string_view host, std::string_view extra = {}) {
        return testing::request(server->port(), "GET", target, host, extra, "127.0.0.2");
    };

    EXPECT_EQ(on_lan("/overlay", lan_host).status, 403) << "no token";
    EXPECT_EQ(on_lan("/feed", lan_host).status, 403) << "no token";
    EXPECT_EQ(testing::request(server->port(), "GET", "/overlay", host_of(*server)).status, 403)
        << "no token on loopback either";
    EXPECT_EQ(on_lan("/overlay?token=" + token, "rebind.example:" + std::to_string(server->port())).status,
              403)
        << "the token with a foreign Host";
    // Keeps the first 21 of the token's 22 characters and changes only the last, A to B, so a
    // check of the length or of a prefix would let it through.
    EXPECT_EQ(on_lan("/overlay?token=" + token.substr(0, 21) + "B", lan_host).status, 403) << "another token";

    const auto page = on_lan("/overlay/power?token=" + token, lan_host);
    ASSERT_EQ(page.status, 200);
    // The page's document names its files without a token, so the browser has to present it
    // another way: this cookie goes along with the requests for scripts and other files. HttpOnly
    // hides it from page scripts, and SameSite=Strict keeps it off requests that start on other
    // sites.
    EXPECT_EQ(page.header("set-cookie"), "orvane_link=" + token + "; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_EQ(page.header("referrer-policy"), "no-referrer");
    const std::string script = script_path(page.body);
    EXPECT_EQ(on_lan(script, lan_host).status, 403) << "a file without the cookie";
    EXPECT_EQ(on_lan(script, lan_host, "Cookie: orvane_link=" + token + "\r\n").status, 200);
}

TEST(HudServer, AViewerGetsTheWholeRideAtOnceThenWhatFollows)
{
    // Counted by a callback that may run on the server's thread while the test reads it.
    std::atomic<int> asks{0};
    auto server = start(loopback_only(), [&] { ++asks; });
    ASSERT_TRUE(server);
    // The token is put into the preferences on purpose: the event expected below holds only
    // `visibility`, and the token must appear nowhere in what the viewer receives.
    server->set_prefs({{"visibility", {{"power", false}}}, {"browserSource", {{"token", token}}}});
    server->set_hud_shown(true);
    // The order matters: the whole list brings points 0 to 29, and the piece after it adds point
    // 30. The viewer connects only afterwards, so it has to be given the joined result.
    server->publish(whole_publication(30));
    server->publish(publication(30));

    RawClient viewer(server->port());
    viewer.send(feed_request(*server));
    ASSERT_TRUE(viewer.read_until("\"elapsedSeconds\":30"));
    const auto answer = testing::parse_answer(viewer.received());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "text/event-stream; charset=utf-8");
    EXPECT_EQ(answer.header("cache-control"), "no-store");
    EXPECT_NE(answer.body.find("event: hud-prefs\ndata: {\"visibility\":{\"power\":false}}\n\n"),
              std::string::npos);
    EXPECT_NE(answer.body.find("event: hud-shown\ndata: {\"shown\":true}\n\n"), std::string::npos);
    EXPECT_EQ(viewer.received().find(token), std::string::npos);
    const auto data = answer.body.find("event: ride-data\ndata: ");
    ASSERT_NE(data, std::string::npos);
    // 23 is the length of "event: ride-data\ndata: ", that is 16 + 1 + 6. The JSON runs from there
    // to the empty line that ends the event.
    const auto joined =
        Json::parse(answer.body.substr(data + 23, answer.body.find("\n\n", data) - data - 23));
    // 30 points from the whole list and one from the piece make 31, and the list still starts at
    // 0.
    EXPECT_EQ(joined["sparkline"].size(), 31u);
    EXPECT_EQ(joined["sparklineFrom"], 0);

    server->publish(publication(31));
    EXPECT_TRUE(viewer.read_until("\"elapsedSeconds\":31"));
    EXPECT_EQ(asks, 0) << "the pieces fitted";
    // The list ends at point 31, so a piece that starts at 40 leaves 32 to 39 missing and cannot
    // be joined on.
    server->publish(publication(40));
    EXPECT_TRUE(eventually([&] { return asks == 1; }))
        << "a piece missed: the engine is asked for the whole list";
}

TEST(HudServer, TwentyFiveViewersAtOnceEachGetEveryPublication)
{
    auto server = start(loopback_only());
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<RawClient>> viewers;
    for (int i = 0; i < 25; ++i) {
        viewers.push_back(std::make_unique<RawClient>(server->port()));
        viewers.back()->send(feed_request(*server));
    }
    // Publishing starts only when all 25 streams are counted, so each of them is open for the
    // first publication.
    ASSERT_TRUE(eventually([&] { return server->viewers() == 25; }));
    for (int second = 1; second <= 5; ++second)
        server->publish(publication(second));
    for (auto& viewer : viewers)
        EXPECT_TRUE(viewer->read_until("\"elapsedSeconds\":5")) << viewer->received().size();
}

TEST(HudServer, AViewerThatReadsTooSlowlyIsDroppedAndTheOthersGoOn)
{
    auto options = loopback_only();
    // Small limits, so that the slow viewer reaches one soon. Four events of about 32 KiB come to
    // roughly 128 KiB, well below 512 KiB, so here the number of events fills up before the bytes
    // do.
    options.max_queued_events = 4;
    options.max_queued_bytes = 512 * 1024;
    options.write_limit = 2s;
    auto server = start(options);
    ASSERT_TRUE(server);
    RawClient slow(server->port(), "127.0.0.1", 4096);
    slow.send(feed_request(*server));
    RawClient reading(server->port());
    reading.send(feed_request(*server));
    ASSERT_TRUE(eventually([&] { return server->viewers() == 2; }));

    // Far more than the slow reader's buffers hold, and than may wait for it; the other viewer
    // reads each as it comes.
    for (int second = 1; second <= 200; ++second) {
        server->publish(publication(second, 32 * 1024));
        // The comma ends the number, so that second 1 is not found in 10 or 100. Waiting for each
        // event before the next is published also keeps this viewer's own queue from filling up.
        ASSERT_TRUE(reading.read_until("\"elapsedSeconds\":" + std::to_string(second) + ",", 5s)) << second;
    }
    EXPECT_TRUE(eventually([&] { return server->viewers() == 1; })) << server->viewers();
    EXPECT_TRUE(slow.read_to_end(10s)) << "the slow reader's connection was closed";
    // Half of the padding in the 200 events, 3276800 bytes. Receiving less shows that the viewer
    // was cut off partway and not served to the end.
    EXPECT_LT(slow.received().size(), 200u * 32 * 1024 / 2) << "it was not sent everything";
    server->publish(publication(201));
    EXPECT_TRUE(reading.read_until("\"elapsedSeconds\":201,"));
}

TEST(HudServer, BadRequestsCostNothingAfterTheirAnswer)
{
    auto options = loopback_only();
    // A short read limit keeps the wait for silent clients short, and eight places are few enough
    // that a hundred bad requests would soon use them up if each kept its own.
    options.read_limit = 300ms;
    options.max_connections = 8;
    auto server = start(options);
    ASSERT_TRUE(server);
    const std::string host = host_of(*server);
    for (int i = 0; i < 100; ++i) {
        RawClient client(server->port());
        // Odd rounds send a method that is not allowed, even ones a header of 9000 characters for
        // an unknown path. Any status from 400 up will do.
        client.send(i % 2 ? "PUT /overlay HTTP/1.1\r\nHost: " + host + "\r\n\r\n"
                          : "GET /x HTTP/1.1\r\nHost: " + host + "\r\nX-A: " + std::string(9000, 'a') +
                                "\r\n\r\n");
        client.read_to_end();
        EXPECT_GE(testing::parse_answer(client.received()).status, 400);
    }
    // The places must be empty again before the silent clients come, or fewer than eight of them
    // would get one.
    EXPECT_TRUE(eventually([&] { return server->connections() == 0; }));

    // Silent connections hold a place only until the read limit; one past the limit goes at once.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 8; ++i)
        silent.push_back(std::make_unique<RawClient>(server->port()));
    // All eight must be counted first; otherwise the extra connection could take a free place and
    // would not be turned away at once.
    ASSERT_TRUE(eventually([&] { return server->connections() == 8; }));
    RawClient extra(server->port());
    EXPECT_TRUE(extra.read_to_end(1s)) << "closed as soon as accepted";
    for (auto& client : silent)
        EXPECT_TRUE(client->read_to_end(2s)) << "closed after the read limit";
    // The silent clients' places are free again, so an ordinary request is served.
    EXPECT_EQ(testing::request(server->port(), "GET", "/overlay", host).status, 200);
}

// Works on Linux, where /proc/self/task has one directory for each thread and its `comm` file
// holds the thread's name. The system cuts names to 15 characters, so a longer `name` would never
// match. If a thread ends during the walk, its file cannot be read, the line stays empty and it is
// not counted.
std::size_t threads_named(std::string_view name)
{
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        count += line == name;
    }
    return count;
}

TEST(HudServer, SwitchedOffItClosesEveryConnectionAtOnceAndLeavesNoThread)
{
    auto options = with_lan();
    auto server = start(options);
    ASSERT_TRUE(server);
    const auto port = server->port();
    EXPECT_EQ(threads_named("hud-server"), 1u);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<RawClient>(port, i % 2 ? "127.0.0.2" : "127.0.0.1"));
        clients.back()->send(
            feed_request(*server, "/feed?token=" + token, i % 2 ? "127.0.0.2" : "127.0.0.1"));
    }
    clients.push_back(std::make_unique<RawClient>(port)); // silent
    clients.push_back(std::make_unique<RawClient>(port));
    clients.back()->send("GET /overlay HTTP/1.1\r\nHo"); // half a request
    // Five streams, one silent connection and one half-sent request make seven connections, of
    // which five are viewers. All must be in place first, so that the server is closed with
    // clients in each of these states.
    ASSERT_TRUE(eventually([&] { return server->viewers() == 5 && server->connections() == 7; }));

    const auto before = std::chrono::steady_clock::now();
    // Destroying the server is how it is switched off. The clock started before it, so the
    // two-second bound covers the destructor as well as the reading of all seven ends.
    server.reset();
    for (auto& client : clients)
        EXPECT_TRUE(client->read_to_end(1s));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    // Checked without polling: the server's thread is expected to be gone already, not just on its
    // way out.
    EXPECT_EQ(threads_named("hud-server"), 0u);
    EXPECT_FALSE(RawClient(port).connected()) << "nothing listens on the port";
    EXPECT_FALSE(RawClient(port, "127.0.0.2").connected());
}

TEST(HudServer, APortInUseIsReportedWithTheSystemsReason)
{
    auto first = start(loopback_only());
    ASSERT_TRUE(first);
    auto options = loopback_only();
    options.access.port = first->port();
    // Calls HudServer::start directly, because the helper above would report the expected error as
    // a test failure. `first` is still alive and holds the port.
    auto second = HudServer::start(options, assets(), {});
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_EQ(std::get<std::string>(second),
              "could not listen on 127.0.0.1:" + std::to_string(first->port()) + ": Address already in use");
}

} // namespace
} // namespace orvane
