/*
 * Starts sign-in receivers through the start_oauth_loopback command and checks what follows: each
 * call answers with a new loopback port, the tokens go to the window that called, and earlier
 * receivers stop listening once a newer one starts. The calls of one test share the fixture's
 * state and runtime, so a later call can replace the receiver of an earlier one.
 */
#include "commands/service_commands.h"

#include "support/listening_ports.h"
#include "support/recording_emitter.h"

#include "support/answer_now.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orvane {
namespace {

using testing::eventually;
using testing::listening_loopback_ports;

// Linux lists one directory here for each thread of the process.
std::size_t thread_count()
{
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

struct StartOauthLoopback : ::testing::Test {
    // Members are destroyed in reverse order, so state and table go before the emitter and runtime
    // that the commands were given.
    Runtime runtime{1};
    testing::RecordingEmitter emitter;
    CommandRegistry table;
    HostState state;

    StartOauthLoopback() { add_service_commands(table, state, runtime, emitter); }

    unsigned start()
    {
        auto answer = testing::answer_now(table, "start_oauth_loopback", Json::object());
        EXPECT_TRUE(std::holds_alternative<Json>(answer));
        EXPECT_TRUE(std::get<Json>(answer).is_number_unsigned());
        return std::get<Json>(answer).get<unsigned>();
    }
};

TEST_F(StartOauthLoopback, AnswersWithAPortNumberEachTime)
{
    auto first = start();
    auto second = testing::answer_now(table, "start_oauth_loopback", {{"ignored", true}});
    EXPECT_GT(first, 0u);
    ASSERT_TRUE(std::holds_alternative<Json>(second));
    EXPECT_NE(std::get<Json>(second), Json(first));
}

TEST_F(StartOauthLoopback, TheTokensGoToTheWindowThatAskedForTheSignIn)
{
    auto answer = testing::answer_now(table, "start_oauth_loopback", Json::object(), "another-window");
    ASSERT_TRUE(std::holds_alternative<Json>(answer));
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect({boost::asio::ip::address_v4::loopback(), std::get<Json>(answer).get<std::uint16_t>()});
    boost::asio::write(
        socket, boost::asio::buffer(std::string("GET /?accessToken=a&refreshToken=r HTTP/1.1\r\n\r\n")));
    ASSERT_TRUE(emitter.wait_for("oauth-tokens", 1));
    EXPECT_EQ(emitter.events().front().label, "another-window");
}

TEST_F(StartOauthLoopback, AbandonedSignInsLeaveOneListeningPortAndNoThread)
{
    // Counted once the fixture is built, so the threads it has started are in both figures.
    const auto threads_before = thread_count();
    std::set<unsigned> ours;
    unsigned last = 0;
    for (int i = 0; i < 20; ++i)
        ours.insert(last = start());
    EXPECT_EQ(ours.size(), 20u);
    // An old port may close a little after the command has answered, hence the wait. Ports that
    // were not handed out in this test are ignored.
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
