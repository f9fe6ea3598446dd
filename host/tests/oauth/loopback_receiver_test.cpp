/*
 * Drives the sign-in receiver over real loopback TCP connections, as a browser would. A receiver
 * listens on its own port, takes one connection, emits an event if the request carries both
 * tokens, answers with the same page in either case and closes. The receivers run on a shared
 * runtime while the tests use blocking sockets, so the end of the connection is the signal that
 * the events can be examined. The lifetime tests cover a silent client, a receiver nobody contacts
 * and one that is dropped early.
 */
#include "oauth/loopback_receiver.h"
#include "support/listening_ports.h"
#include "support/recording_emitter.h"

#include "app/runtime.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

namespace orvane {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using testing::RecordingEmitter;

// The answer is compared byte for byte, so a change to this page must also change the
// Content-Length of 350 below.
const std::string signed_in_body =
    R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Orvane</title></head><body style="font-family:system-ui;background:#1C1C1E;color:#E8E0CC;display:flex;align-items:center;justify-content:center;min-height:100vh;margin:0"><div style="text-align:center"><h2>Signed in</h2><p>You can close this window and return to Orvane.</p></div></body></html>)";
const std::string signed_in_response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                       "Content-Length: 350\r\nConnection: close\r\n\r\n" +
                                       signed_in_body;

// Built on first use and kept until the process exits, so it outlives each receiver that a test
// starts on it.
Runtime& runtime()
{
    static Runtime shared{2};
    return shared;
}

std::unique_ptr<SignInReceiver> start(RecordingEmitter& emitter, ReceiverOptions options = {})
{
    auto started = SignInReceiver::start(runtime().executor(), emitter, "settings", options);
    // The result holds either an error text or the running receiver.
    if (auto* error = std::get_if<std::string>(&started)) {
        // ADD_FAILURE is used because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        ADD_FAILURE() << "receiver did not start: " << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<SignInReceiver>>(started));
}

tcp::endpoint at(std::uint16_t port)
{
    return {asio::ip::address_v4::loopback(), port};
}

// Sends `request` (nothing when empty) and returns everything the receiver answers until it
// closes the connection.
std::string exchange(std::uint16_t port, const std::string& request)
{
    asio::io_context context;
    tcp::socket socket(context);
    socket.connect(at(port));
    // Sending nothing leaves the connection open and silent, which is how the read limit is
    // tested.
    if (!request.empty())
        asio::write(socket, asio::buffer(request));
    std::string response;
    boost::system::error_code ec;
    // This read has no size to stop at and ends only with an error. A clean close shows up as eof,
    // while a reset connection would give another code and fail the check below.
    asio::read(socket, asio::dynamic_buffer(response), ec);
    EXPECT_EQ(ec, asio::error::eof);
    return response;
}

bool refuses(std::uint16_t port)
{
    asio::io_context context;
    tcp::socket socket(context);
    boost::system::error_code ec;
    socket.connect(at(port), ec);
    // Only a refusal proves that nobody listens; any other error, such as a timeout, does not
    // count.
    return ec == asio::error::connection_refused;
}

struct Case {
    const char* name;
    std::string request;
    nlohmann::json tokens; // the "oauth-tokens" payload, or null for no event
};

class Receiver : public ::testing::TestWithParam<Case> {};

TEST_P(Receiver, ServesTheSignedInPageAndEmitsOnlyCompleteTokens)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter);
    auto port = receiver->port();
    EXPECT_EQ(exchange(port, GetParam().request), signed_in_response);
    // The event is emitted before the connection closes, so it is already here.
    auto events = emitter.events();
    if (GetParam().tokens.is_null()) {
        EXPECT_TRUE(events.empty());
    } else {
        ASSERT_EQ(events.size(), 1u);
        // The label is the one that start handed to the receiver.
        EXPECT_EQ(events[0].label, "settings");
        EXPECT_EQ(events[0].name, "oauth-tokens");
        EXPECT_EQ(events[0].payload, GetParam().tokens);
    }
    EXPECT_TRUE(refuses(port)) << "a receiver serves one connection only";
}

// Escapes in the email are decoded, and a missing email arrives as an empty string. A missing or
// empty refresh token gives no event at all, and even a request without a target still gets the
// page.
INSTANTIATE_TEST_SUITE_P(
    Table, Receiver,
    ::testing::Values(
        Case{"tokens_and_email",
             "GET /?accessToken=acc.1&refreshToken=ref-2&email=ann%40example.com HTTP/1.1\r\nHost: x\r\n\r\n",
             {{"accessToken", "acc.1"}, {"email", "ann@example.com"}, {"refreshToken", "ref-2"}}},
        Case{"no_email",
             "GET /?accessToken=a&refreshToken=r HTTP/1.1\r\n\r\n",
             {{"accessToken", "a"}, {"email", ""}, {"refreshToken", "r"}}},
        Case{"refresh_missing", "GET /?accessToken=a&email=e HTTP/1.1\r\n\r\n", nullptr},
        Case{"refresh_empty", "GET /?accessToken=a&refreshToken= HTTP/1.1\r\n\r\n", nullptr},
        Case{"method_without_target", "GET\r\n\r\n", nullptr},
        Case{"icon_request", "GET /favicon.ico HTTP/1.1\r\n\r\n", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiverLifetime, TwoReceiversListenOnTwoPortsAndEachEmitsItsOwnTokens)
{
    RecordingEmitter emitter;
    auto first_receiver = start(emitter);
    auto second_receiver = start(emitter);
    auto first = first_receiver->port(), second = second_receiver->port();
    EXPECT_NE(first, second);
    // The receiver started second is served first, so the order of the events shows that they
    // follow the requests and not the order of starting.
    exchange(second, "GET /?accessToken=two&refreshToken=r2 HTTP/1.1\r\n\r\n");
    exchange(first, "GET /?accessToken=one&refreshToken=r1 HTTP/1.1\r\n\r\n");
    auto events = emitter.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload["accessToken"], "two");
    EXPECT_EQ(events[1].payload["accessToken"], "one");
}

TEST(ReceiverLifetime, ASilentConnectionIsAnsweredAfterTheReadLimitAndEndsTheReceiver)
{
    RecordingEmitter emitter;
    auto receiver = start(emitter, {.read_limit = std::chrono::milliseconds(50)});
    // Nothing is sent, so the page can come only from the 50 ms limit running out. The receiver
    // then closes as it does after a real request.
    EXPECT_EQ(exchange(receiver->port(), ""), signed_in_response);
    EXPECT_TRUE(emitter.events().empty());
    EXPECT_TRUE(refuses(receiver->port()));
}

// Looks the port up among the listening ones instead of connecting, because a connection would
// itself use up the receiver and end it. It polls, since the closing happens on the runtime and
// not in the test.
bool stops_listening(std::uint16_t port)
{
    return testing::eventually([&] { return !testing::listening_loopback_ports().contains(port); });
}

TEST(ReceiverLifetime, AnAbandonedReceiverStopsListeningAfterItsLifetime)
{
    RecordingEmitter emitter;
    // The variable keeps the receiver alive to the end of the test and no client connects, so only
    // the 100 ms lifetime can close the port.
    auto receiver = start(
        emitter, {.read_limit = std::chrono::milliseconds(50), .lifetime = std::chrono::milliseconds(100)});
    EXPECT_TRUE(testing::listening_loopback_ports().contains(receiver->port()));
    EXPECT_TRUE(stops_listening(receiver->port()));
    EXPECT_TRUE(emitter.events().empty());
}

TEST(ReceiverLifetime, ADroppedReceiverStopsListeningAndEmitsNothingMore)
{
    // Held by pointer so that the test can destroy it at a chosen moment, while the runtime goes
    // on running.
    auto emitter = std::make_unique<RecordingEmitter>();
    auto receiver = start(*emitter);
    const auto port = receiver->port();
    // A connection already accepted, its request still on the way.
    asio::io_context context;
    tcp::socket browser(context);
    browser.connect(at(port));
    // The receiver goes first because it emits through the emitter; the other order would leave it
    // with a dangling reference in between.
    receiver.reset();
    emitter.reset(); // the receiver must hold nothing of it any more
    boost::system::error_code ec;
    // The receiver may have closed its end by now, so writing and reading may both fail. The error
    // is collected and ignored, as only the lack of an answer matters.
    asio::write(browser, asio::buffer(std::string("GET /?accessToken=a&refreshToken=r HTTP/1.1\r\n\r\n")),
                ec);
    std::string answer;
    asio::read(browser, asio::dynamic_buffer(answer), ec);
    EXPECT_TRUE(answer.empty());
    EXPECT_TRUE(stops_listening(port));
}

} // namespace
} // namespace orvane
