/*
 * Plays the browser against SignInReceiver, which listens on a loopback port for the redirect that
 * ends a sign-in. The helpers start a receiver on a shared runtime, send raw HTTP to its port and
 * collect the answer until the connection closes, while a RecordingEmitter keeps the events the
 * receiver sends to the page. Two tables list requests that are accepted and requests that are
 * refused, the latter followed by a good request to show that listening goes on. The lifetime
 * tests cover the limits on time and refusals, parallel and silent connections, inherited sockets
 * and destruction in the middle of a request.
 */
#include "oauth/loopback_receiver.h"
#include "support/inheritable_sockets.h"
#include "support/listening_ports.h"
#include "support/recording_emitter.h"

#include "core/runtime.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using testing::RecordingEmitter;

// Compared byte for byte with what the receiver sends, so a change to its page must be made here
// too, together with the Content-Length below.
const std::string signed_in_body =
    R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Orvane</title></head><body style="font-family:system-ui;background:#1C1C1E;color:#E8E0CC;display:flex;align-items:center;justify-content:center;min-height:100vh;margin:0"><div style="text-align:center"><h2>Signed in</h2><p>You can close this window and return to Orvane.</p></div></body></html>)";
const std::string signed_in_response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                       "Content-Length: 350\r\nConnection: close\r\n\r\n" +
                                       signed_in_body;

// One runtime for all tests, built on first use and kept until the process ends, so it outlasts
// every receiver started on it.
Runtime& runtime()
{
    static Runtime shared{2};
    return shared;
}

// This sign-in's state, as the page makes it: 128 random bits in base64url.
const std::string sign_in_state = "q7Vd0_5ZQm-3yJ8c1xKf2A";

// The start yields either a receiver or an error text. An error is recorded as a test failure with
// its text, and the caller gets null.
std::unique_ptr<SignInReceiver> start(RecordingEmitter& emitter, ReceiverOptions options = {})
{
    auto started = SignInReceiver::start(runtime().executor(), emitter, "settings", sign_in_state, options);
    if (auto* error = std::get_if<std::string>(&started)) {
        ADD_FAILURE() << "receiver did not start: " << *error;
        return nullptr;
    }
    // A unique_ptr cannot be copied, so it is moved out of the variant.
    return std::move(std::get<std::unique_ptr<SignInReceiver>>(started));
}

tcp::endpoint at(std::uint16_t port)
{
    return {asio::ip::address_v4::loopback(), port};
}

// `request` with "{port}" replaced by the receiver's port.
std::string for_port(std::string request, std::uint16_t port)
{
    for (auto at = request.find("{port}"); at != std::string::npos; at = request.find("{port}"))
        request.replace(at, 6, std::to_string(port));
    return request;
}

// Sends `request` (nothing when empty) and returns everything the receiver answers until it
// closes the connection.
std::string exchange(std::uint16_t port, const std::string& request)
{
    asio::io_context context;
    tcp::socket socket(context);
    socket.connect(at(port));
    boost::system::error_code ec;
    // Closing the sending side tells the receiver that no more will come, so a head cut short is
    // seen as such. With an empty request the side stays open, and the receiver sees a connection
    // that is merely silent.
    if (!request.empty()) {
        asio::write(socket, asio::buffer(for_port(request, port)));
        socket.shutdown(tcp::socket::shutdown_send, ec); // all there is
    }
    std::string response;
    // Reads until an error, and the end of the stream counts as one. This returns only when the
    // receiver closes the connection.
    asio::read(socket, asio::dynamic_buffer(response), ec);
    // A head too large for the receiver is left partly unread, which may reset the connection.
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
    return response;
}

// Without a line break find gives npos, and substr then returns the whole text; an empty answer
// stays empty.
std::string status_line(const std::string& response)
{
    return response.substr(0, response.find("\r\n"));
}

// True only when the connection is actively refused. A successful connect or a different error
// counts as false.
bool refuses(std::uint16_t port)
{
    asio::io_context context;
    tcp::socket socket(context);
    boost::system::error_code ec;
    socket.connect(at(port), ec);
    return ec == asio::error::connection_refused;
}

// Carries the same state as the one given to start. The address is percent-encoded here and
// decoded in browser_tokens: %40 becomes @.
const std::string browser_request =
    "GET /?accessToken=acc.1&refreshToken=ref-2&email=ann%40example.com&state=q7Vd0_5ZQm-3yJ8c1xKf2A "
    "HTTP/1.1\r\n"
    "Host: 127.0.0.1:{port}\r\nUser-Agent: test\r\n\r\n";
const nlohmann::json browser_tokens = {
    {"accessToken", "acc.1"}, {"email", "ann@example.com"}, {"refreshToken", "ref-2"}};

// One request that must complete the sign-in, with the payload expected from it; `name` becomes
// part of the test's name.
struct Accepted {
    const char* name;
    std::string request;
    nlohmann::json tokens; // the "oauth-tokens" payload
};

class ReceiverAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ReceiverAccepts, HandsTheTokensOnThenSaysSignedInAndCloses)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter);
    auto port = receiver->port();
    EXPECT_EQ(exchange(port, GetParam().request), signed_in_response);
    // The event is emitted before the page is written, so it is already here.
    auto events = emitter.events();
    // Ends the test if there is not exactly one event, as the lines below index the first.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].label, "settings");
    EXPECT_EQ(events[0].name, "oauth-tokens");
    EXPECT_EQ(events[0].payload, GetParam().tokens);
    // Asked once, without polling: the port must already be closed when the browser has its whole
    // page.
    EXPECT_TRUE(refuses(port)) << "a receiver takes one sign-in only";
}

// A request without a state is accepted, while a wrong or an empty one is in the table of
// refusals. A missing email becomes an empty string instead of being left out of the payload. The
// last row varies the case of both the header's name and the host and adds a space before the
// value. The row names serve as test name suffixes, so they may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverAccepts,
    ::testing::Values(Accepted{"tokens_email_and_state", browser_request, browser_tokens},
                      Accepted{
                          "no_state_from_a_service_that_does_not_send_it_back",
                          "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                          {{"accessToken", "a"}, {"email", ""}, {"refreshToken", "r"}}},
                      Accepted{"localhost_in_another_case",
                               "GET /?accessToken=a&refreshToken=r&state=q7Vd0_5ZQm-3yJ8c1xKf2A "
                               "HTTP/1.1\r\nhost:  LocalHost:{port}\r\n\r\n",
                               {{"accessToken", "a"}, {"email", ""}, {"refreshToken", "r"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One request that must not complete the sign-in, with the status text expected after "HTTP/1.1 ".
struct Refused {
    const char* name;
    std::string request;
    std::string status;
    bool may_reset = false; // the receiver closes with part of the request unread
};

class ReceiverRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ReceiverRefuses, AnswersWithAnErrorAndKeepsListeningForTheBrowser)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter);
    auto port = receiver->port();
    const std::string answer = exchange(port, GetParam().request);
    // (An answer lost to a reset leaves nothing to read.)
    if (!answer.empty() || !GetParam().may_reset) {
        EXPECT_EQ(status_line(answer), "HTTP/1.1 " + GetParam().status);
    }
    EXPECT_EQ(answer.find("Signed in"), std::string::npos);
    EXPECT_TRUE(emitter.events().empty());
    // The real browser still gets through.
    EXPECT_EQ(exchange(port, browser_request), signed_in_response);
    ASSERT_EQ(emitter.events().size(), 1u);
    EXPECT_EQ(emitter.events()[0].payload, browser_tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverRefuses,
    ::testing::Values(
        Refused{"another_sign_ins_state",
                "GET /?accessToken=a&refreshToken=r&state=q7Vd0_5ZQm-3yJ8c1xKf2B HTTP/1.1\r\nHost: "
                "127.0.0.1:{port}\r\n\r\n",
                "400 Bad Request"},
        Refused{"empty_state",
                "GET /?accessToken=a&refreshToken=r&state= HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                "400 Bad Request"},
        Refused{"post", "POST /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                "405 Method Not Allowed"},
        Refused{"icon_request", "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                "404 Not Found"},
        Refused{"another_path",
                "GET /x?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                "404 Not Found"},
        Refused{"method_without_target", "GET\r\n\r\n", "400 Bad Request"},
        Refused{"bare_line_feeds", "GET /?accessToken=a&refreshToken=r HTTP/1.1\nHost: 127.0.0.1:{port}\n\n",
                "400 Bad Request"},
        Refused{"a_page_of_another_site",
                "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: evil.test:{port}\r\n\r\n",
                "421 Misdirected Request"},
        Refused{"another_port", "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n",
                "421 Misdirected Request"},
        Refused{"no_host", "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\n\r\n", "421 Misdirected Request"},
        Refused{"two_hosts",
                "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nHost: "
                "evil.test\r\n\r\n",
                "421 Misdirected Request"},
        Refused{"refresh_missing", "GET /?accessToken=a&email=e HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n",
                "400 Bad Request"},
        Refused{"head_too_large",
                "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nX: " +
                    std::string(9000, 'x'),
                "431 Request Header Fields Too Large", true},
        Refused{"head_cut_short", "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n",
                "400 Bad Request"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiverLifetime, AfterEnoughRefusedRequestsItStopsListening)
{
    RecordingEmitter emitter;
    // Lowers the limit so that three refusals are enough; the loop below sends exactly three, and
    // each is still answered.
    auto receiver = start(emitter, {.refused_limit = 3});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status_line(exchange(receiver->port(),
                                       "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n")),
                  "HTTP/1.1 404 Not Found");
    // Polled, because the port may close slightly after the third answer has been read.
    EXPECT_TRUE(testing::eventually([&] { return refuses(receiver->port()); }));
    EXPECT_TRUE(emitter.events().empty());
}

TEST(ReceiverLifetime, TwoReceiversListenOnTwoPortsAndEachEmitsItsOwnTokens)
{
    RecordingEmitter emitter;
    auto first_receiver = start(emitter);
    auto second_receiver = start(emitter);
    auto first = first_receiver->port(), second = second_receiver->port();
    EXPECT_NE(first, second);
    // The second receiver is used first, so the order of events shows that tokens belong to the
    // port they came to and not to the order of starting. Each exchange returns after its event
    // was emitted, which makes the order certain.
    exchange(second, "GET /?accessToken=two&refreshToken=r2 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    exchange(first, "GET /?accessToken=one&refreshToken=r1 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n");
    auto events = emitter.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload["accessToken"], "two");
    EXPECT_EQ(events[1].payload["accessToken"], "one");
}

TEST(ReceiverLifetime, ASilentConnectionGetsATimeoutWhileTheBrowserIsServedBesideIt)
{
    RecordingEmitter emitter;
    // Long enough for the browser's request to be served while the silent connection is still
    // within its limit.
    auto receiver = start(emitter, {.read_limit = std::chrono::milliseconds(300)});
    asio::io_context context;
    tcp::socket silent(context);
    silent.connect(at(receiver->port()));
    // The browser does not wait for the silent one.
    EXPECT_EQ(exchange(receiver->port(), browser_request), signed_in_response);
    EXPECT_EQ(emitter.events().size(), 1u);
    std::string answer;
    boost::system::error_code ec;
    // Blocks until the receiver closes the silent connection. Whether that comes with a 408 or
    // without a word is left open, as the sign-in has already finished by then.
    asio::read(silent, asio::dynamic_buffer(answer), ec);
    EXPECT_TRUE(answer.empty() || status_line(answer) == "HTTP/1.1 408 Request Timeout") << answer;
}

TEST(ReceiverLifetime, ASilentConnectionIsAnsweredAfterTheReadLimitAndTheReceiverListensOn)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter, {.read_limit = std::chrono::milliseconds(50)});
    // The empty request makes exchange send nothing and keep its sending side open, so only the 50
    // ms limit can end this connection.
    EXPECT_EQ(status_line(exchange(receiver->port(), "")), "HTTP/1.1 408 Request Timeout");
    EXPECT_TRUE(emitter.events().empty());
    EXPECT_EQ(exchange(receiver->port(), browser_request), signed_in_response);
}

TEST(ReceiverLifetime, ARequestInPiecesIsReadWhole)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter);
    asio::io_context context;
    tcp::socket browser(context);
    browser.connect(at(receiver->port()));
    const std::string request = for_port(browser_request, receiver->port());
    // Seven bytes at a time with a short pause, so lines and even the final blank line can be
    // split across reads. In the loop `at` is the offset and hides the function of that name;
    // substr shortens the last piece by itself.
    for (std::size_t at = 0; at < request.size(); at += 7) {
        asio::write(browser, asio::buffer(request.substr(at, 7)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string answer;
    boost::system::error_code ec;
    asio::read(browser, asio::dynamic_buffer(answer), ec);
    EXPECT_EQ(answer, signed_in_response);
    EXPECT_EQ(emitter.events().size(), 1u);
}

// Looks the port up among the listening ones instead of connecting as refuses does, so the
// question itself puts no connection on the receiver.
bool stops_listening(std::uint16_t port)
{
    return testing::eventually([&] { return !testing::listening_loopback_ports().contains(port); });
}

// The browser is started while the receiver listens; a port it inherited would stay open after
// the sign-in, and so would a connection a reloaded page's process inherited.
TEST(ReceiverLifetime, ItsSocketsAreNotInheritedByProgramsStartedLater)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter);
    asio::io_context context;
    tcp::socket browser(context);
    browser.connect(at(receiver->port()));
    // The listening socket and the accepted connection: both have the receiver's port as their own.
    using testing::PortSide;
    // The client's connect can succeed before the receiver has accepted, so the test waits until
    // both sockets exist. The client's own socket has this port on its remote side and is not
    // counted.
    ASSERT_TRUE(testing::eventually(
        [&] { return testing::sockets_on_port(PortSide::local, receiver->port()).size() == 2; }));
    EXPECT_FALSE(testing::any_inheritable(testing::sockets_on_port(PortSide::local, receiver->port())));
}

TEST(ReceiverLifetime, AnAbandonedReceiverStopsListeningAfterItsLifetime)
{
    RecordingEmitter emitter;
    // Nothing connects in this test, so the 100 ms lifetime is what ends the listening.
    auto receiver = start(
        emitter, {.read_limit = std::chrono::milliseconds(50), .lifetime = std::chrono::milliseconds(100)});
    // Has to run within that lifetime. It shows that the port was open at first, without which the
    // next check would prove nothing.
    EXPECT_TRUE(testing::listening_loopback_ports().contains(receiver->port()));
    EXPECT_TRUE(stops_listening(receiver->port()));
    EXPECT_TRUE(emitter.events().empty());
}

TEST(ReceiverLifetime, ADroppedReceiverStopsListeningAndEmitsNothingMore)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while the shared
    // runtime goes on running.
    auto emitter = std::make_unique<RecordingEmitter>();
    auto receiver = start(*emitter);
    // Copied now, since the receiver can no longer be asked once it is gone.
    const auto port = receiver->port();
    // A connection already accepted, its request still on the way.
    asio::io_context context;
    tcp::socket browser(context);
    browser.connect(at(port));
    // The receiver goes first because it was given a reference to the emitter; in the other order
    // it could emit into a destroyed object.
    receiver.reset();
    emitter.reset(); // the receiver must hold nothing of it any more
    boost::system::error_code ec;
    // The error is ignored: the receiver may have closed the connection already, and then the
    // write can fail.
    asio::write(browser, asio::buffer(for_port(browser_request, port)), ec);
    std::string answer;
    asio::read(browser, asio::dynamic_buffer(answer), ec);
    // No page at all, although the request was a good one: a connection that was open when the
    // receiver was dropped is not served any more.
    EXPECT_TRUE(answer.empty());
    EXPECT_TRUE(stops_listening(port));
}

} // namespace
} // namespace orvane
