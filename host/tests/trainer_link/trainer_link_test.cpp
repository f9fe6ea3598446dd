#include "trainer_link/trainer_link.h"

#include "log_capture.h"
#include "support/recording_emitter.h"
#include "test_peer.h"

#include "app/runtime.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;
using testing::PeerScript;
using testing::RecordingEmitter;
using testing::TestPeer;

// The "ws-state" values emitted so far, in order.
std::vector<std::string> states(const RecordingEmitter& emitter)
{
    std::vector<std::string> out;
    for (const auto& e : emitter.events()) {
        EXPECT_EQ(e.label, "settings");
        if (e.name == "ws-state")
            out.push_back(e.payload.at("state").get<std::string>());
    }
    return out;
}

std::vector<nlohmann::json> messages(const RecordingEmitter& emitter)
{
    std::vector<nlohmann::json> out;
    for (const auto& e : emitter.events())
        if (e.name == "ws-message")
            out.push_back(e.payload);
    return out;
}

using Strings = std::vector<std::string>;

// A link to a local peer with a short receive turn; members are destroyed link first.
struct LinkFixture : ::testing::Test {
    Runtime runtime{2};
    RecordingEmitter emitter;
    LogCapture log;

    std::unique_ptr<TrainerLink> connect(std::uint16_t port, std::string code = "4711",
                                         std::chrono::milliseconds turn = 5s)
    {
        return std::make_unique<TrainerLink>(runtime.executor(), emitter, "settings",
                                             LinkTarget{"127.0.0.1", port, code},
                                             LinkOptions{turn, log.sink()});
    }
};

TEST_F(LinkFixture, HandshakesOnRootAndSendsTheEscapedPairingCodeFirstWithoutLoggingIt)
{
    TestPeer peer({});
    auto link = connect(peer.port(), "ab\"c\\d");
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return !r.auths.empty(); }));
    auto seen = peer.record();
    EXPECT_EQ(seen.target, "/");
    EXPECT_EQ(seen.host, "127.0.0.1:" + std::to_string(peer.port()));
    ASSERT_EQ(seen.auths.size(), 1u);
    EXPECT_EQ(seen.auths[0], R"({"code":"ab\"c\\d","type":"auth"})");
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
    EXPECT_TRUE(log.has("[connect_ws] spawned task; state=connecting"));
    EXPECT_TRUE(log.has("[connect_ws] auth sent; state=open"));
    EXPECT_TRUE(log.mentions("ws://127.0.0.1:" + std::to_string(peer.port())));
    EXPECT_FALSE(log.mentions("ab\"c")) << "the pairing code must never be logged";
}

TEST_F(LinkFixture, ASilentPeerGetsOneEmptyPingAndIsDeclaredDeadOnTheSecondMiss)
{
    TestPeer peer({.send = {}, .close_after = false, .silent = true});
    auto turn = 100ms;
    auto link = connect(peer.port(), "4711", turn);
    ASSERT_TRUE(emitter.wait_for("ws-state", 3));
    auto events = emitter.events();
    EXPECT_GE(events.back().at - events[1].at, 2 * turn) << "the ping itself is no sign of life";
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));

    // Client frames are masked: FIN+ping, mask bit with length 0, then the 4-byte mask.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.raw_after_auth.size() >= 6; }));
    auto raw = peer.record().raw_after_auth;
    ASSERT_EQ(raw.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x89);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x80);

    EXPECT_TRUE(log.has("[connect_ws] no frames or pong for ~10s — declaring link dead"));
    EXPECT_EQ(log.lines().back(), "[connect_ws] task ending; state=closed");
    EXPECT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }))
        << "the dead link drops its connection";
}

TEST_F(LinkFixture, APeerThatAnswersPingsStaysOpen)
{
    // A turn long enough that a pong is never late, however busy the machine.
    TestPeer peer({});
    auto link = connect(peer.port(), "4711", 500ms);
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.pings >= 3; }, 10s));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, ForwardsJsonTextFramesOnlyAndStaysOpen)
{
    const std::string result = R"({"type":"auth_result","success":true})";
    TestPeer peer({.send = {{true, "not json {"}, {false, R"({"type":"binary"})"}, {true, result}}});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-message", 1));
    // Frames arrive in order, so the two before the result have already been dropped.
    EXPECT_EQ(messages(emitter), (std::vector<nlohmann::json>{nlohmann::json::parse(result)}));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, AMessagePastTheSizeLimitEndsTheLinkAndOneAtTheLimitPasses)
{
    const std::size_t limit = LinkOptions{}.max_message_bytes;
    auto json_of_size = [](std::size_t size) { return "\"" + std::string(size - 2, 'x') + "\""; };
    struct Case {
        const char* name;
        bool text;
        std::size_t size;
        bool forwarded_then_open;
    } cases[] = {
        {"text at the limit", true, limit, true},
        {"text one byte past it", true, limit + 1, false},
        {"binary of 4 MiB", false, 4 << 20, false},
        {"text of 17 MiB", true, 17 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEmitter events;
        TestPeer peer({.send = {{c.text, json_of_size(c.size)}, {true, R"({"type":"after"})"}}});
        auto link = std::make_unique<TrainerLink>(runtime.executor(), events, "settings",
                                                  LinkTarget{"127.0.0.1", peer.port(), "1"},
                                                  LinkOptions{5s, log.sink()});
        if (c.forwarded_then_open) {
            ASSERT_TRUE(events.wait_for("ws-message", 2));
            EXPECT_EQ(messages(events)[0].get<std::string>().size(), c.size - 2);
            EXPECT_EQ(states(events), (Strings{"connecting", "open"}));
        } else {
            ASSERT_TRUE(events.wait_for("ws-state", 3));
            EXPECT_EQ(states(events), (Strings{"connecting", "open", "closed"}));
            EXPECT_TRUE(messages(events).empty()) << "nothing after the oversized message either";
        }
    }
}

TEST_F(LinkFixture, ACloseFrameEndsTheLink)
{
    TestPeer peer({.send = {{true, R"({"type":"bye"})"}}, .close_after = true});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-state", 3));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));
    EXPECT_EQ(messages(emitter).size(), 1u);
    EXPECT_TRUE(log.has("[connect_ws] read loop terminated"));
}

TEST_F(LinkFixture, NothingListeningMeansConnectingThenClosed)
{
    std::uint16_t port;
    {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::address_v4::loopback(), 0});
        port = probe.local_endpoint().port();
    }
    auto link = connect(port);
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "closed"}));
    EXPECT_FALSE(log.mentions("task ending")) << "the receive loop never ran";
}

TEST_F(LinkFixture, AnUnresolvableHostMeansConnectingThenClosed)
{
    auto link = std::make_unique<TrainerLink>(runtime.executor(), emitter, "settings",
                                              LinkTarget{"no such host.invalid", 1, "c"},
                                              LinkOptions{5s, log.sink()});
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "closed"}));
}

TEST_F(LinkFixture, APeerThatNeverCompletesConnectOrUpgradeEndsTheLinkAsClosed)
{
    namespace ip = boost::asio::ip;
    boost::asio::io_context context;
    // Listening but never accepting: the system completes the TCP handshake and nobody answers
    // the upgrade request.
    ip::tcp::acceptor mute(context, {ip::address_v4::loopback(), 0});
    // A backlog of zero, already filled by one waiting connection: further connects get no
    // answer to their SYN and hang in "connecting".
    ip::tcp::acceptor full(context, ip::tcp::v4());
    full.bind({ip::address_v4::loopback(), 0});
    full.listen(0);
    ip::tcp::socket filler(context);
    filler.connect(full.local_endpoint());

    struct Case {
        const char* name;
        std::uint16_t port;
        const char* logged;
    } cases[] = {
        {"no answer to the upgrade", mute.local_endpoint().port(), "no WebSocket handshake within 300 ms"},
        {"no answer to connect", full.local_endpoint().port(), "no connection within 300 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEmitter events;
        LinkOptions options{5s, log.sink()};
        options.connect_limit = options.handshake_limit = 300ms;
        auto link = std::make_unique<TrainerLink>(runtime.executor(), events, "settings",
                                                  LinkTarget{"127.0.0.1", c.port, "1"}, options);
        ASSERT_TRUE(events.wait_for("ws-state", 2, 5s));
        EXPECT_EQ(states(events), (Strings{"connecting", "closed"}));
        EXPECT_TRUE(log.has(std::string("[connect_ws] connect failed: ") + c.logged));
    }
}

TEST_F(LinkFixture, DroppingTheLinkDropsTheConnectionAndEmitsNothingMore)
{
    TestPeer peer({});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    link.reset();
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

} // namespace
} // namespace orvane
