/*
 * Drives the start_oauth_loopback command and plays the browser that reports back to it. The
 * fixture registers the service commands over a one-thread runtime, and each successful call
 * answers with a loopback port. The tests then connect to that port with a blocking socket, or
 * read the system's listening ports, while the recording emitter shows which window was sent the
 * tokens.
 */
#include "services/service_commands.h"

#include "support/listening_ports.h"
#include "support/recording_emitter.h"

#include "support/answer_now.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orvane {
namespace {

using testing::eventually;
using testing::listening_loopback_ports;

// Linux keeps one entry per live thread in this folder, so the number of entries is the number of
// threads.
std::size_t thread_count()
{
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

struct StartOauthLoopback : ::testing::Test {
    Runtime runtime{1};
    testing::RecordingEmitter emitter;
    CommandRegistry table;
    HostState host_state;
    // 22 characters of a 64-letter alphabet carry 22 × 6 = 132 bits, just above the 128 the
    // command asks for.
    const std::string state = "q7Vd0_5ZQm-3yJ8c1xKf2A";

    StartOauthLoopback() { add_service_commands(table, host_state, runtime, emitter); }

    // Starts a sign-in and returns its port; an error answer makes std::get throw, which also
    // fails the test.
    unsigned start()
    {
        auto answer = testing::answer_now(table, "start_oauth_loopback", {{"state", state}});
        EXPECT_TRUE(std::holds_alternative<Json>(answer));
        EXPECT_TRUE(std::get<Json>(answer).is_number_unsigned());
        return std::get<Json>(answer).get<unsigned>();
    }
};

TEST_F(StartOauthLoopback, AnswersWithAPortNumberEachTime)
{
    auto first = start();
    auto second = testing::answer_now(table, "start_oauth_loopback", {{"state", state}, {"ignored", true}});
    EXPECT_GT(first, 0u);
    ASSERT_TRUE(std::holds_alternative<Json>(second));
    EXPECT_NE(std::get<Json>(second), Json(first));
}

TEST_F(StartOauthLoopback, TheTokensOfThisSignInGoToTheWindowThatAskedForIt)
{
    auto answer = testing::answer_now(table, "start_oauth_loopback", {{"state", state}}, "settings");
    ASSERT_TRUE(std::holds_alternative<Json>(answer));
    const auto port = std::get<Json>(answer).get<std::uint16_t>();
    // Reads until the receiver closes the connection; the error code takes the end of file, which
    // would otherwise throw. Only the status line is returned.
    auto send = [port](const std::string& request) {
        boost::asio::io_context context;
        boost::asio::ip::tcp::socket socket(context);
        socket.connect({boost::asio::ip::address_v4::loopback(), port});
        boost::asio::write(socket, boost::asio::buffer(request));
        std::string answer;
        boost::system::error_code ec;
        boost::asio::read(socket, boost::asio::dynamic_buffer(answer), ec);
        return answer.substr(0, answer.find("\r\n"));
    };
    const std::string head = " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    // A state of the right length but the wrong value is refused, and the receiver must survive it
    // to serve the next request.
    EXPECT_EQ(send("GET /?accessToken=x&refreshToken=y&state=" + std::string(22, 'A') + head),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(send("GET /?accessToken=a&refreshToken=r&state=" + state + head), "HTTP/1.1 200 OK");
    ASSERT_TRUE(emitter.wait_for("oauth-tokens", 1));
    // One event in total shows that the refused request emitted nothing.
    EXPECT_EQ(emitter.events().size(), 1u);
    EXPECT_EQ(emitter.events().front().label, "settings");
    EXPECT_EQ(emitter.events().front().payload["accessToken"], "a");
}

TEST_F(StartOauthLoopback, NeedsAStateOfAtLeast128Bits)
{
    // Missing, null, one character too short (21 × 6 = 126 bits) and too long at 257.
    for (const Json& args : {Json::object(), Json{{"state", nullptr}}, Json{{"state", std::string(21, 'a')}},
                             Json{{"state", std::string(257, 'a')}}}) {
        auto answer = testing::answer_now(table, "start_oauth_loopback", args);
        ASSERT_TRUE(std::holds_alternative<BridgeError>(answer)) << args;
        EXPECT_NE(std::get<BridgeError>(answer).message.find("state"), std::string::npos);
    }
    EXPECT_FALSE(host_state.sign_in.holds());
}

TEST_F(StartOauthLoopback, AbandonedSignInsLeaveOneListeningPortAndNoThread)
{
    const auto threads_before = thread_count();
    std::set<unsigned> ours;
    unsigned last = 0;
    for (int i = 0; i < 20; ++i)
        ours.insert(last = start());
    EXPECT_EQ(ours.size(), 20u);
    // Polled, since an old port may close a little after the call that replaced it. Ports outside
    // this test's own set are ignored, so other listeners don't disturb the result.
    EXPECT_TRUE(eventually([&] {
        std::set<unsigned> still;
        for (auto port : listening_loopback_ports())
            if (ours.contains(port))
                still.insert(port);
        return still == std::set<unsigned>{last};
    })) << "only the latest receiver listens";
    EXPECT_EQ(thread_count(), threads_before);
}

} // namespace
} // namespace orvane
