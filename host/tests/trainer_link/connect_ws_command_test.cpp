/*
 * Drives the connect_ws and disconnect_ws commands through the registry against a real WebSocket
 * peer on loopback. A command answers at once, while the link does its work on the runtime and
 * reports through the emitter, so the tests wait for events before judging order, window or log.
 * The host state shows whether a link is currently held.
 */
#include "services/service_commands.h"

#include "log_capture.h"
#include "support/recording_emitter.h"
#include "test_peer.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::LogCapture;
using testing::RecordingEmitter;
using testing::TestPeer;

// The link commands as the page reaches them; members are destroyed host state first.
struct LinkCommands : ::testing::Test {
    Runtime runtime{2};
    RecordingEmitter emitter;
    LogCapture log;
    CommandRegistry table;
    // Declared last so that it is destroyed first, while the runtime, emitter and log that a link
    // reports to still exist.
    HostState state;

    LinkCommands()
    {
        ServiceOptions options;
        options.link.log = log.sink();
        add_service_commands(table, state, runtime, emitter, options);
    }

    BridgeAnswer connect(std::uint16_t port, const char* code)
    {
        return testing::answer_now(table, "connect_ws",
                                   {{"ip", "127.0.0.1"}, {"port", port}, {"code", code}});
    }
};

TEST_F(LinkCommands, ASecondConnectReplacesTheFirstLinkWhichEmitsNoClosed)
{
    TestPeer peer({});
    EXPECT_EQ(connect(peer.port(), "first-code"), BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(connect(peer.port(), "second-code"), BridgeAnswer(Json(nullptr)));
    // Three events are two "connecting" and the one "open" of the second link.
    ASSERT_TRUE(emitter.wait_for("ws-state", 3));
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return !r.auths.empty(); }));

    // The first link may have been dropped before or after it reached the peer; either way it
    // ends without a word and the second link is the one that is open.
    std::vector<std::string> seen;
    for (const auto& e : emitter.events())
        seen.push_back(e.payload.at("state").get<std::string>());
    EXPECT_EQ(seen, (std::vector<std::string>{"connecting", "connecting", "open"}));
    auto auths = peer.record().auths;
    EXPECT_EQ(auths.back(), R"({"code":"second-code","type":"auth"})");

    EXPECT_TRUE(log.has("[connect_ws] invoked ip=127.0.0.1 port=" + std::to_string(peer.port())));
    EXPECT_TRUE(log.has("[connect_ws] aborting prior handle"));
    // Both codes end in "-code", so this one check shows that neither was logged.
    EXPECT_FALSE(log.mentions("-code"));
    EXPECT_TRUE(state.trainer_link.holds());

    EXPECT_EQ(testing::answer_now(table, "disconnect_ws", Json::object()), BridgeAnswer(Json(nullptr)));
    EXPECT_FALSE(state.trainer_link.holds());
    // The counts are compared with each other, not with 2, because the first link may have been
    // dropped before the peer accepted it.
    EXPECT_TRUE(
        peer.wait_until([&](const auto& r) { return r.connections_ended == r.connections_accepted; }));
    EXPECT_EQ(emitter.count("ws-state"), 3u) << "a disconnected link emits nothing more";
}

TEST_F(LinkCommands, TheLinkReportsToTheWindowThatOpenedIt)
{
    TestPeer peer({.send = {{true, R"({"type":"ride_state","state":"riding"})"}}});
    auto answer = testing::answer_now(
        table, "connect_ws", {{"ip", "127.0.0.1"}, {"port", peer.port()}, {"code", "c"}}, "settings");
    EXPECT_EQ(answer, BridgeAnswer(Json(nullptr)));
    ASSERT_TRUE(emitter.wait_for("ws-message", 1));
    // Waiting for "connecting" and "open" as well as the message makes the loop below cover both
    // kinds of event.
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    for (const auto& e : emitter.events())
        EXPECT_EQ(e.label, "settings") << e.name;
}

TEST_F(LinkCommands, DisconnectWithoutALinkDoesNothing)
{
    EXPECT_EQ(testing::answer_now(table, "disconnect_ws", Json::object()), BridgeAnswer(Json(nullptr)));
    EXPECT_FALSE(state.trainer_link.holds());
    EXPECT_TRUE(emitter.events().empty());
    EXPECT_FALSE(log.mentions("aborting"));
}

TEST_F(LinkCommands, ABadArgumentLeavesTheCurrentLinkAlone)
{
    TestPeer peer({});
    connect(peer.port(), "c");
    // The link must be open before the bad call, or a connection that never came up could pass for
    // one left alone.
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    // 70000 does not fit a 16-bit port (at most 65535), so the command must fail before it aborts
    // the link it would replace.
    auto result =
        testing::answer_now(table, "connect_ws", {{"ip", "127.0.0.1"}, {"port", 70000u}, {"code", "c"}});
    EXPECT_TRUE(std::holds_alternative<BridgeError>(result));
    EXPECT_TRUE(state.trainer_link.holds());
    EXPECT_EQ(peer.record().connections_ended, 0);
    EXPECT_FALSE(log.mentions("aborting"));
}

} // namespace
} // namespace orvane
