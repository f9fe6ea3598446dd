/*
 * Runs a TrainerLink over real loopback connections against a scripted TestPeer and checks it from
 * three sides: the events it emits, the lines it logs and what the peer received. The link works
 * in the background on the runtime's executor, so a test first waits for a number of events or for
 * a peer record and then reads the results. Emitters, logs and peers are declared before the link
 * that uses them, so the link is destroyed first. The expected states go from "connecting" to
 * "open" once the pairing message is sent, and to "closed" when the link ends by itself.
 */
#include "trainer_link/trainer_link.h"

#include "log_capture.h"
#include "support/inheritable_sockets.h"
#include "support/recording_emitter.h"
#include "test_peer.h"

#include "core/runtime.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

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
        // Checked for events of other names too, so a wrong label fails whichever test asks for
        // the states.
        EXPECT_EQ(e.label, "settings");
        if (e.name == "ws-state")
            out.push_back(e.payload.at("state").get<std::string>());
    }
    return out;
}

// The payloads of the "ws-message" events so far, in order. It does not wait, so callers wait for
// the count they need first.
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

    // The 5 s turn keeps the link's own pings out of tests that finish sooner; tests about silence
    // pass a shorter one. The returned link holds on to the fixture's emitter and log, which
    // outlive it because it is a local of the test body.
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
    // "open" says that the pairing message was sent, not that the peer has read it, so the record
    // needs a wait of its own.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return !r.auths.empty(); }));
    auto seen = peer.record();
    EXPECT_EQ(seen.target, "/");
    EXPECT_EQ(seen.host, "127.0.0.1:" + std::to_string(peer.port()));
    // Guards the index below, and shows that one link made one connection.
    ASSERT_EQ(seen.auths.size(), 1u);
    // Compared as exact text, key order included. The quote and the backslash of the code ab"c\d
    // each gain one backslash.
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
    // With a 100 ms turn the first miss comes about 100 ms after "open" and sends the ping; the
    // second, about 200 ms after it, closes the link.
    ASSERT_TRUE(emitter.wait_for("ws-state", 3));
    auto events = emitter.events();
    // A silent peer causes no messages, so the events are the three states and events[1] is
    // "open". If sending the ping counted as life, the end would not come at the second miss.
    EXPECT_GE(events.back().at - events[1].at, 2 * turn) << "the ping itself is no sign of life";
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));

    // Client frames are masked: FIN+ping, mask bit with length 0, then the 4-byte mask.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.raw_after_auth.size() >= 6; }));
    // 0x89 is FIN (0x80) plus the ping opcode (9), and 2 header bytes plus 4 mask bytes make 6. A
    // second ping or a Close frame would have added to that.
    auto raw = peer.record().raw_after_auth;
    ASSERT_EQ(raw.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x89);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x80);

    // The "~10s" is fixed text: it is logged here too, where two turns are 200 ms.
    EXPECT_TRUE(log.has("[connect_ws] no frames or pong for ~10s — declaring link dead"));
    EXPECT_EQ(log.lines().back(), "[connect_ws] task ending; state=closed");
    EXPECT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }))
        << "the dead link drops its connection";
}

TEST_F(LinkFixture, SilenceCountsFromTheLastFrameSoAStreamingPeerIsNeverPinged)
{
    // Frames every fifth of a turn, then silence: the one ping comes a turn after the last frame
    // and the link ends two turns after it, whenever in a turn that frame came.
    auto turn = 500ms;
    // Frames leave at about 100, 200 ... 800 ms, so the stream outlasts one 500 ms turn while no
    // gap comes near a turn. The ping is then due at about 1300 ms and the end at about 1800 ms.
    TestPeer peer({.send = std::vector<PeerScript::Frame>(8, {true, R"({"type":"trainer_data"})"}),
                   .pause = turn / 5,
                   .silent = true});
    auto link = connect(peer.port(), "4711", turn);
    ASSERT_TRUE(emitter.wait_for("ws-state", 3, 10s));
    auto events = emitter.events();
    // Also makes sure that the reverse search below finds a message to dereference.
    ASSERT_EQ(messages(emitter).size(), 8u);
    auto last_frame =
        std::find_if(events.rbegin(), events.rend(), [](const auto& e) { return e.name == "ws-message"; });
    EXPECT_GE(events.back().at - last_frame->at, 2 * turn);
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));
    // Once the connection has ended no more bytes can arrive, so the size read next is final and a
    // second ping could not slip in after the check.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }));
    EXPECT_EQ(peer.record().raw_after_auth.size(), 6u) << "one empty ping, after the frames stopped";
}

TEST_F(LinkFixture, APeersOwnPingIsLifeAndStartsTheSilenceAfresh)
{
    // The peer pings late in the first turn, then falls silent: its ping counts as a frame, so
    // the link's ping and the end of the link come one and two turns after it.
    auto turn = 500ms;
    // 500 ms * 9 / 10 = 450 ms, still inside the first turn, so the link has not pinged by then.
    auto late = turn * 9 / 10;
    TestPeer peer({.send = {{false, "", true}}, .pause = late, .silent = true});
    auto link = connect(peer.port(), "4711", turn);
    ASSERT_TRUE(emitter.wait_for("ws-state", 3, 10s));
    auto events = emitter.events();
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));
    // The ping at 450 ms moves the end to about 1450 ms; had it not counted, the link would end at
    // about 1000 ms. The 50 ms of slack is needed because the peer's pause may start before "open"
    // is emitted: the pairing message reaches it first.
    EXPECT_GE(events.back().at - events[1].at, late + 2 * turn - 50ms);
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }));
    // The pong echoes the empty payload, so it is as long as an empty ping: 6 bytes masked.
    EXPECT_EQ(peer.record().raw_after_auth.size(), 6u + 6u) << "the pong, then one empty ping";
}

TEST_F(LinkFixture, APeerThatAnswersPingsStaysOpen)
{
    // A turn long enough that a pong is never late, however busy the machine.
    TestPeer peer({});
    auto link = connect(peer.port(), "4711", 500ms);
    // Three pings take about 1.5 s. A link that missed a pong would have closed one turn after its
    // ping, so reaching the third shows that earlier pongs were counted.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.pings >= 3; }, 10s));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, ForwardsJsonTextFramesOnlyAndStaysOpen)
{
    const std::string result = R"({"type":"auth_result","success":true})";
    // The binary frame holds valid JSON, so it is dropped for its frame type and not for its
    // content.
    TestPeer peer({.send = {{true, "not json {"}, {false, R"({"type":"binary"})"}, {true, result}}});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-message", 1));
    // Frames arrive in order, so the two before the result have already been dropped.
    EXPECT_EQ(messages(emitter), (std::vector<nlohmann::json>{nlohmann::json::parse(result)}));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, AMessagePastTheSizeLimitEndsTheLinkAndOneAtTheLimitPasses)
{
    // Taken from the default options, so the cases move with the limit.
    const std::size_t limit = LinkOptions{}.max_message_bytes;
    // Builds a JSON string of exactly `size` bytes, quotes included: size 5 gives "xxx" in quotes.
    // `size` must be at least 2, or the subtraction wraps.
    auto json_of_size = [](std::size_t size) { return "\"" + std::string(size - 2, 'x') + "\""; };
    struct Case {
        const char* name;
        bool text;
        std::size_t size;
        // True: this message and the one after it arrive and the link stays open. False: the link
        // closes and neither arrives.
        bool forwarded_then_open;
    } cases[] = {
        {"text at the limit", true, limit, true},
        {"text one byte past it", true, limit + 1, false},
        {"binary of 4 MiB", false, 4 << 20, false},
        {"text of 17 MiB", true, 17 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh emitter, peer and link for each case, so that counts and states start from
        // nothing.
        RecordingEmitter events;
        TestPeer peer({.send = {{c.text, json_of_size(c.size)}, {true, R"({"type":"after"})"}}});
        auto link = std::make_unique<TrainerLink>(runtime.executor(), events, "settings",
                                                  LinkTarget{"127.0.0.1", peer.port(), "1"},
                                                  LinkOptions{5s, log.sink()});
        if (c.forwarded_then_open) {
            ASSERT_TRUE(events.wait_for("ws-message", 2));
            // The parsed string has lost its two quotes, hence c.size - 2.
            EXPECT_EQ(messages(events)[0].get<std::string>().size(), c.size - 2);
            EXPECT_EQ(states(events), (Strings{"connecting", "open"}));
        } else {
            ASSERT_TRUE(events.wait_for("ws-state", 3));
            EXPECT_EQ(states(events), (Strings{"connecting", "open", "closed"}));
            // The peer also sends a small valid message after the large one; it must not get
            // through once the limit is broken.
            EXPECT_TRUE(messages(events).empty()) << "nothing after the oversized message either";
        }
    }
}

// The web engine starts helper processes at any time; one that inherited the link's socket would
// keep the connection open after the link ends, and the trainer application would never see it go.
TEST_F(LinkFixture, TheLinksSocketIsNotInheritedByProgramsStartedLater)
{
    TestPeer peer({});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
    // Both ends of the connection live in this process. Asking by the peer's port on the far side
    // picks out the link's end and leaves the test server's own sockets aside.
    const auto link_sockets = testing::sockets_on_port(testing::PortSide::peer, peer.port());
    // Without this an empty list would let the inheritance check pass with nothing checked.
    EXPECT_EQ(link_sockets.size(), 1u);
    EXPECT_FALSE(testing::any_inheritable(link_sockets));
}

TEST_F(LinkFixture, ACloseFrameEndsTheLink)
{
    TestPeer peer({.send = {{true, R"({"type":"bye"})"}}, .close_after = true});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-state", 3));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open", "closed"}));
    // The message sent ahead of the Close frame is still delivered.
    EXPECT_EQ(messages(emitter).size(), 1u);
    EXPECT_TRUE(log.has("[connect_ws] read loop terminated"));
}

TEST_F(LinkFixture, NothingListeningMeansConnectingThenClosed)
{
    std::uint16_t port;
    {
        boost::asio::io_context context;
        // Port 0 lets the system choose a free port. The acceptor closes at the end of this block,
        // so nothing listens on that port when the link tries it.
        boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::address_v4::loopback(), 0});
        port = probe.local_endpoint().port();
    }
    auto link = connect(port);
    ASSERT_TRUE(emitter.wait_for("ws-state", 2));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "closed"}));
    EXPECT_FALSE(log.mentions("task ending")) << "the receive loop never ran";
}

TEST_F(LinkFixture, ATargetOffTheLocalNetworkIsRefusedWithoutLookingItUp)
{
    // It listens on loopback at the port used below, so "localhost" would reach it if the name
    // were looked up; the count of accepted connections would show that.
    TestPeer peer({});
    for (const char* ip : {"localhost", "no such host.invalid", "8.8.8.8", "0.0.0.0"}) {
        SCOPED_TRACE(ip);
        RecordingEmitter events;
        // One log for each target, because the lines are compared as a whole list.
        LogCapture refused;
        auto link =
            std::make_unique<TrainerLink>(runtime.executor(), events, "settings",
                                          LinkTarget{ip, peer.port(), "c"}, LinkOptions{5s, refused.sink()});
        ASSERT_TRUE(events.wait_for("ws-state", 2));
        EXPECT_EQ(states(events), (Strings{"connecting", "closed"}));
        EXPECT_EQ(
            refused.lines(),
            (Strings{"[connect_ws] spawned task; state=connecting",
                     "[connect_ws] refused: not an IP address on the local network (loopback, private or "
                     "link-local)"}));
    }
    EXPECT_EQ(peer.record().connections_accepted, 0) << "\"localhost\" is a name, never looked up";
}

TEST_F(LinkFixture, AnIpv6PeerGetsABracketedHostHeader)
{
    // One peer serves both spellings. It takes connections one after another, so the first link
    // has to be gone, as it is at the end of its round, before the second can be served.
    TestPeer peer({.send = {{true, R"({"type":"hello"})"}}}, boost::asio::ip::make_address("::1"));
    for (const char* ip : {"::1", "[::1]"}) {
        SCOPED_TRACE(ip);
        RecordingEmitter events;
        auto link =
            std::make_unique<TrainerLink>(runtime.executor(), events, "settings",
                                          LinkTarget{ip, peer.port(), "c"}, LinkOptions{5s, log.sink()});
        // The peer sends this after the handshake and the pairing message, so the Host header read
        // next belongs to this connection and not to the one before.
        ASSERT_TRUE(events.wait_for("ws-message", 1));
        EXPECT_EQ(peer.record().host, "[::1]:" + std::to_string(peer.port()));
        EXPECT_EQ(states(events), (Strings{"connecting", "open"}));
    }
    EXPECT_TRUE(log.has("[connect_ws] connected to ws://[::1]:" + std::to_string(peer.port())));
}

// A page that takes nothing in (hung, or far behind a flood): it counts what is handed to it
// and never reports a message taken.
class StuckPage : public EventEmitter {
  public:
    // States are passed on to a recorder so that the test can wait for them, under the label that
    // states() expects.
    void emit_to(std::string_view, std::string_view event, const nlohmann::json& payload) override
    {
        if (event == "ws-state")
            states.emit_to("settings", event, payload);
    }
    void emit_text_to(std::string_view, std::string_view, std::string) override { ++handed; }
    // The callback is dropped without being called, so from the link's side the message stays
    // waiting.
    void emit_text_then(std::string_view, std::string_view, std::string, std::function<void()>) override
    {
        ++handed;
    }

    RecordingEmitter states;
    // Atomic because the link counts up from the runtime while the test body reads.
    std::atomic<std::size_t> handed = 0;
};

// Makes `count` numbered JSON messages of exactly `size` bytes each. For n = 0 and size 1024 the
// head is 36 bytes and the end 2, which leaves 986 bytes of padding. `size` must cover head and
// end, or the subtraction wraps.
std::vector<PeerScript::Frame> flood(std::size_t count, std::size_t size)
{
    std::vector<PeerScript::Frame> frames;
    for (std::size_t i = 0; i < count; ++i) {
        std::string head = R"({"type":"trainer_data","n":)" + std::to_string(i) + R"(,"pad":")";
        frames.push_back({true, head + std::string(size - head.size() - 2, 'x') + "\"}"});
    }
    return frames;
}

TEST_F(LinkFixture, APeerFloodingAPageThatTakesNothingInIsDroppedAtTheWaitingLimit)
{
    // The two rows reach different limits: 64 messages of 1 KiB are just 64 KiB, so the count
    // stops them, while 8 messages of 512 KiB make 4 MiB, so the bytes do. Both peers have far
    // more to send than that.
    struct Case {
        const char* name;
        std::size_t count, size;
        std::size_t handed; // before the link ends
    } cases[] = {
        {"small messages stop at 64 waiting", 1000, 1024, 64},
        {"large ones at 4 MiB waiting", 40, 512 * 1024, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StuckPage page;
        LogCapture lines;
        TestPeer peer({.send = flood(c.count, c.size)});
        auto link = std::make_unique<TrainerLink>(runtime.executor(), page, "settings",
                                                  LinkTarget{"127.0.0.1", peer.port(), "c"},
                                                  LinkOptions{5s, lines.sink()});
        ASSERT_TRUE(page.states.wait_for("ws-state", 3, 10s));
        EXPECT_EQ(states(page.states), (Strings{"connecting", "open", "closed"}));
        // Read after "closed", so the number is final, and it must match exactly: a message more
        // or less means that a limit has moved.
        EXPECT_EQ(page.handed, c.handed);
        EXPECT_TRUE(lines.mentions("[connect_ws] page not keeping up"));
        EXPECT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }))
            << "the connection is dropped";
    }
}

TEST_F(LinkFixture, APageThatKeepsUpGetsEveryMessageOfAFlood)
{
    // The same flood that ends the link at 64 messages on a stuck page. The limit is on messages
    // waiting, not on the total, so 1000 pass when the page takes them.
    TestPeer peer({.send = flood(1000, 1024)});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-message", 1000, 10s));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, AMessageNestedHalfAMillionDeepReachesThePageAsTextUnread)
{
    // 1 000 000 bytes: within the size limit.
    const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
    const std::string after = R"({"type":"after"})";

    // Takes messages as raw text, so the depth of nesting does not matter to it. States are
    // ignored, which is why the test polls for texts below.
    class TextPage : public EventEmitter {
      public:
        void emit_to(std::string_view, std::string_view, const nlohmann::json&) override {}
        void emit_text_then(std::string_view, std::string_view, std::string text,
                            std::function<void()> taken) override
        {
            {
                // Released before taken() is called, so that the link's callback does not run
                // under the page's lock.
                std::lock_guard lock(mutex);
                texts.push_back(std::move(text));
            }
            taken();
        }
        std::mutex mutex;
        std::vector<std::string> texts;
    } page;
    {
        TestPeer peer({.send = {{true, deep}, {true, after}}});
        auto link = std::make_unique<TrainerLink>(runtime.executor(), page, "settings",
                                                  LinkTarget{"127.0.0.1", peer.port(), "c"},
                                                  LinkOptions{5s, log.sink()});
        ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.connections_accepted == 1; }));
        // Polls for up to 100 * 50 ms = 5 s. The break is inside the locked block, so the lock is
        // let go on that way out too.
        for (int i = 0; i < 100; ++i) {
            {
                std::lock_guard lock(page.mutex);
                if (page.texts.size() == 2)
                    break;
            }
            std::this_thread::sleep_for(50ms);
        }
        // Declared after the link, so it is unlocked before the link is destroyed; a link still
        // handing over a text could otherwise be stuck on this mutex.
        std::lock_guard lock(page.mutex);
        ASSERT_EQ(page.texts.size(), 2u);
        // EXPECT_TRUE with == rather than EXPECT_EQ, which would print a million characters on
        // failure.
        EXPECT_TRUE(page.texts[0] == deep) << "unchanged, all " << deep.size() << " bytes";
        EXPECT_EQ(page.texts[1], after);
    }
}

TEST_F(LinkFixture, AnEmitterThatReadsMessagesDropsOneNestedTooDeeplyUnread)
{
    const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
    const std::string after = R"({"type":"after"})";
    // RecordingEmitter keeps the default emit_text_to, which parses.
    TestPeer peer({.send = {{true, deep}, {true, after}}});
    auto link = connect(peer.port());
    ASSERT_TRUE(emitter.wait_for("ws-message", 1));
    // The message behind the deep one arrives, so the deep one was dropped by itself and did not
    // end the link.
    EXPECT_EQ(messages(emitter), (std::vector<nlohmann::json>{nlohmann::json::parse(after)}));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

TEST_F(LinkFixture, APeerThatNeverCompletesConnectOrUpgradeEndsTheLinkAsClosed)
{
    namespace ip = boost::asio::ip;
    // Never run: the sockets here use blocking calls alone, and the system's own TCP stack does
    // the rest.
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
    // Returns although nothing accepts, because the system completes the handshake into the queue.
    // The filler must stay open for the loop below, or the place in the queue could come free.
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
        // Both limits are shortened so that each row meets its own within 300 ms; the logged text
        // tells which one ended the attempt.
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
    // Waiting for the peer to see the end gives a late "closed" time to show up before the states
    // are read. A link dropped by its owner emits no such event.
    ASSERT_TRUE(peer.wait_until([](const auto& r) { return r.connections_ended == 1; }));
    EXPECT_EQ(states(emitter), (Strings{"connecting", "open"}));
}

} // namespace
} // namespace orvane
