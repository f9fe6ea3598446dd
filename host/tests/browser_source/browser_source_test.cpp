/*
 * Drives BrowserSource through its public calls and looks at the result from three sides: the
 * state it returns, the preferences it stores and what real sockets on loopback addresses receive.
 * Source supplies its callbacks from memory, so a test can set the stored choice and the network
 * addresses beforehand and read back what was written. In each test `restore` comes first, then
 * `choose` switches the server on, moves it or closes it. Ride data, preferences and visibility
 * may arrive before or after that, and a viewer has to see them either way.
 */
#include "browser_source/browser_source.h"
#include "support/listening_ports.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::RawClient;
using Json = nlohmann::json;

// A socket bound to a loopback port the system chose, listening while it lives.
struct Listener {
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves port 0, which asks the system to pick a free port; getsockname
        // below then reads back which one it was.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(fd, 1);
        socklen_t size = sizeof at;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd;
    std::uint16_t port;
};

std::uint16_t free_port()
{
    // The port is copied before the temporary is destroyed at the end of the statement. By the
    // time the caller has the number, the socket is closed and the port can be bound again.
    return Listener().port;
}

// The service over a hud-prefs.json held in memory.
struct Source {
    explicit Source(Json stored = Json::object(), std::vector<std::string> network = {"127.0.0.2"})
        : prefs(std::move(stored)), lan(std::move(network)),
          source({.read_choice = [this] { return prefs.value("browserSource", Json()); },
                  .store_choice = [this](const Json& choice) { prefs["browserSource"] = choice; },
                  .read_prefs = [this] { return prefs; },
                  .lan_addresses = [this] { return lan; },
                  .ask_for_sparkline = [this] { ++asks; },
                  .desktop_units = [] { return std::string("imperial"); }},
                 AssetTable::embedded())
    {
    }

    // Takes the port from the current state, so it follows a move to another port. The Host header
    // is built from the same address as the connection, which leaves the token as the only thing
    // that can differ between two calls.
    int status(std::string_view target, std::string_view address = "127.0.0.1")
    {
        const auto port = source.state()["port"].get<std::uint16_t>();
        return testing::request(port, "GET", target, std::string(address) + ":" + std::to_string(port), {},
                                address)
            .status;
    }

    // The callbacks given to `source` use the members declared before it. Members are built in
    // this order and destroyed in reverse, so `source` has to stay last or its callbacks could
    // reach members that are already gone.
    Json prefs;
    std::vector<std::string> lan;
    // Atomic, because the request for the sparkline may come from another thread than the test's;
    // the test polls the count.
    std::atomic<int> asks{0};
    BrowserSource source;
};

TEST(BrowserSource, OffUntilTheRiderSwitchesItOnThenListeningAndStored)
{
    const auto port = free_port();
    Source s;
    s.source.restore();
    EXPECT_EQ(s.source.server(), nullptr);
    EXPECT_EQ(s.source.state()["enabled"], false);
    EXPECT_EQ(s.source.state()["listening"], false);

    const Json on = s.source.choose(true, port, false);
    EXPECT_EQ(on["listening"], true);
    EXPECT_EQ(on["error"], nullptr);
    EXPECT_EQ(on["localUrl"], "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(on["lanUrl"], nullptr);
    EXPECT_EQ(on["token"], nullptr);
    // The whole object is compared: with only this computer allowed and no link ever made, no
    // token key is written.
    EXPECT_EQ(s.prefs["browserSource"], (Json{{"enabled", true}, {"port", port}, {"lan", false}}));
    EXPECT_EQ(s.status("/overlay"), 200);

    s.source.choose(false, port, false);
    EXPECT_EQ(s.source.server(), nullptr);
    EXPECT_FALSE(RawClient(port).connected());
    EXPECT_EQ(s.prefs["browserSource"]["enabled"], false);
}

TEST(BrowserSource, AStoredChoiceIsAppliedAtStartUp)
{
    const auto port = free_port();
    // The expected event further down holds only `hudSize` and `units`: the "browserSource" entry,
    // which can carry the token, must not reach a viewer.
    Source s({{"browserSource", {{"enabled", true}, {"port", port}, {"lan", false}}}, {"hudSize", 150}});
    s.source.restore();
    ASSERT_NE(s.source.server(), nullptr);
    EXPECT_EQ(s.source.server()->port(), port);

    RawClient viewer(port);
    viewer.send("GET /feed HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    EXPECT_TRUE(viewer.read_until("event: hud-prefs\ndata: {\"hudSize\":150,\"units\":\"imperial\"}"))
        << "no units chosen: the desktop's";
}

TEST(BrowserSource, APortInUseIsShownWithTheErrorAndTriedAgainOnTheNextChoice)
{
    // Lives to the end of the test, so its port stays taken and the free port asked for later is
    // sure to be another one.
    Listener taken;
    Source s;
    s.source.restore();
    const Json state = s.source.choose(true, taken.port, false);
    EXPECT_EQ(state["listening"], false);
    EXPECT_EQ(state["enabled"], true) << "the rider's choice stays";
    EXPECT_EQ(state["error"], "Port " + std::to_string(taken.port) +
                                  " cannot be used: could not listen on 127.0.0.1:" +
                                  std::to_string(taken.port) + ": Address already in use");
    const auto port = free_port();
    const Json moved = s.source.choose(true, port, false);
    EXPECT_EQ(moved["listening"], true);
    EXPECT_EQ(moved["error"], nullptr);
}

TEST(BrowserSource, OtherDevicesGetALinkWithATokenAndANewLinkEndsTheOldOne)
{
    // One server goes through three stages here: open to other devices with a first token, the
    // same with a fresh token, then closed to them again.
    const auto port = free_port();
    Source s;
    s.source.restore();
    const Json lan = s.source.choose(true, port, true);
    const std::string token = lan["token"];
    EXPECT_TRUE(is_link_token(token));
    EXPECT_EQ(lan["lanUrl"], "http://127.0.0.2:" + std::to_string(port));
    EXPECT_EQ(s.prefs["browserSource"]["token"], token);
    EXPECT_EQ(s.status("/overlay", "127.0.0.2"), 403);
    EXPECT_EQ(s.status("/overlay?token=" + token, "127.0.0.2"), 200);

    RawClient viewer(port, "127.0.0.2");
    viewer.send("GET /feed?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.2:" + std::to_string(port) +
                "\r\n\r\n");
    // Waits until the feed is really running. Without this, the end of the connection seen later
    // would not show that it was the new link that ended it.
    ASSERT_TRUE(viewer.read_until("event: hud-shown"));

    const std::string fresh = s.source.new_link()["token"];
    EXPECT_NE(fresh, token);
    EXPECT_EQ(s.prefs["browserSource"]["token"], fresh);
    EXPECT_TRUE(viewer.read_to_end(1s)) << "the old link's viewer is dropped";
    EXPECT_EQ(s.status("/overlay?token=" + token, "127.0.0.2"), 403);
    EXPECT_EQ(s.status("/overlay?token=" + fresh, "127.0.0.2"), 200);

    // Back to this computer only: the token is kept for later, and no longer asked for.
    const Json local = s.source.choose(true, port, false);
    // The state shows no token while other devices are shut out, but the stored choice keeps it.
    EXPECT_EQ(local["token"], nullptr);
    EXPECT_EQ(s.prefs["browserSource"]["token"], fresh);
    EXPECT_EQ(s.status("/overlay"), 200);
    EXPECT_FALSE(RawClient(port, "127.0.0.2").connected()) << "the LAN address is no longer listened on";
}

TEST(BrowserSource, OnNoLocalNetworkOtherDevicesAreAllowedButOnlyThisComputerCanLook)
{
    const auto port = free_port();
    // An empty address list stands for a computer on no network.
    Source s(Json::object(), {});
    s.source.restore();
    s.source.publication(R"({"rideState":"started","sparkline":[],"sparklineFrom":3,"sparklineId":4})");
    s.source.choose(true, port, false);
    RawClient viewer(port);
    viewer.send("GET /feed HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    ASSERT_TRUE(viewer.read_until("event: ride-data"));

    // Allowing other devices changes who may connect, even with no address to offer them: the
    // viewer that joined without a token is dropped, and from here on loopback requests need the
    // token as well, as the last two checks show.
    const Json lan = s.source.choose(true, port, true);
    EXPECT_EQ(lan["listening"], true);
    EXPECT_EQ(lan["lanUrl"], nullptr);
    EXPECT_EQ(lan["error"], "This computer is on no local network: only this computer can open the HUD.");
    EXPECT_TRUE(viewer.read_to_end(1s));
    EXPECT_EQ(s.status("/overlay?token=" + lan["token"].get<std::string>()), 200);
    EXPECT_EQ(s.status("/overlay"), 403);
}

TEST(BrowserSource, TheRideBeforeTheSwitchIsWhatAViewerSeesFirst)
{
    const auto port = free_port();
    Source s;
    s.source.restore();
    s.source.hud_shown(true);
    // Published while nothing listens yet. The list holds one point and starts at 9, so the points
    // before it are missing, which is why the engine has to be asked for all of them once a server
    // runs.
    s.source.publication(R"({"rideState":"started","trainerData":{"power":222},"sparkline":[{"elapsed":9}],)"
                         R"("sparklineFrom":9,"sparklineId":4})");
    s.source.choose(true, port, false);
    EXPECT_TRUE(eventually([&] { return s.asks == 1; }))
        << "only a piece was held: the whole list is asked for";

    RawClient viewer(port);
    viewer.send("GET /feed HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    EXPECT_TRUE(viewer.read_until("\"power\":222"));
    // Looked for in what has already arrived, with no further reading, so this event must come no
    // later than the ride data.
    EXPECT_NE(viewer.received().find("event: hud-shown\ndata: {\"shown\":true}"), std::string::npos);

    // The expected text has `units` before `visibility` because nlohmann::json writes an object's
    // keys in sorted order, whatever order they were given in.
    s.source.prefs_saved({{"visibility", {{"misc", false}}}, {"units", "metric"}});
    EXPECT_TRUE(
        viewer.read_until("event: hud-prefs\ndata: {\"units\":\"metric\",\"visibility\":{\"misc\":false}}"));
    s.source.prefs_saved({{"visibility", {{"misc", false}}}, {"units", "furlongs"}});
    EXPECT_TRUE(
        viewer.read_until("event: hud-prefs\ndata: {\"units\":\"imperial\",\"visibility\":{\"misc\":false}}"))
        << "units that are none of ours: the desktop's";
}

} // namespace
} // namespace orvane
