/*
 * Runs the real simulator binary as a child process and talks to it over HTTP and WebSocket on the
 * loopback address. `SimProcess` owns the child and its output pipes, `request` makes one HTTP
 * call, and `TrainerClient` holds a LAN link that is read with time limits. `RunningSim` ties them
 * together: it waits for the ready line, takes the ports from it and fetches a session token. A
 * typical test then starts a ride, pairs with the code from the API, sets a fault and watches the
 * link.
 */
#include <utility> // before Asio: its coroutine support uses std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ride/lan_feed.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// The simulator binary as a child process, with its stdout and stderr captured.
class SimProcess {
  public:
    // Forks and executes the binary, leaving the parent with the read ends of two pipes.
    explicit SimProcess(std::vector<std::string> args)
    {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            // After `dup2` the child writes through descriptors 1 and 2, so the original pipe
            // descriptors are no longer needed.
            close(out[0]), close(err[0]), close(out[1]), close(err[1]);
            // The array points into `args`, which stays alive until `execv` replaces the process.
            // `execv` needs the closing null pointer.
            std::vector<char*> argv{const_cast<char*>(RIDE_SIM_BINARY)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(RIDE_SIM_BINARY, argv.data());
            // This is reached only if `execv` failed. `_exit` ends the child without running the
            // exit handlers and buffer flushes inherited from the test program.
            _exit(127);
        }
        // With the parent's write ends closed, a read reports end of file once the child is gone.
        close(out[1]), close(err[1]);
        out_ = out[0];
        err_ = err[0];
        // Non-blocking reads let `readAllStderr` return as soon as the pipe is empty. Stdout can
        // stay blocking because `readLine` polls before it reads.
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~SimProcess()
    {
        // A child that was already reaped must not be signalled, since its process id may belong
        // to another process by then. Otherwise it is killed and waited for, so no zombie remains.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_), close(err_);
    }

    // The first stdout line, within `timeout`.
    std::string readLine(std::chrono::milliseconds timeout = 5s)
    {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        char c;
        while (std::chrono::steady_clock::now() < deadline) {
            // Short polls let the loop notice the deadline. Reading one byte at a time leaves
            // whatever follows the newline in the pipe for the next call.
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            // End of file or an error gives back the partial line read so far.
            if (read(out_, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return line;
    }

    // Consumes the first line of stdout, so it can be called once per process. It throws if that
    // line is not a JSON object with `ready` set to true.
    json ready()
    {
        auto doc = json::parse(readLine(), nullptr, false);
        if (!doc.is_object() || doc.value("ready", false) != true)
            throw std::runtime_error("no ready line");
        return doc;
    }

    // Adds the new output to `stderr_` and returns everything since the start, so text seen by one
    // call can still be found by later ones.
    std::string readAllStderr()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(err_, buffer, sizeof buffer)) > 0)
            stderr_.append(buffer, static_cast<std::size_t>(n));
        return stderr_;
    }

    // Whether the log shows `text` within `timeout`.
    bool waitForStderr(std::string_view text, std::chrono::milliseconds timeout = 10s)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        // The whole log is searched again each time, which also finds text that arrived split over
        // two reads.
        while (readAllStderr().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            pollfd p{err_, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return true;
    }

    // Exit status after the process ends, within `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout = 5s)
    {
        // The result is the raw status from `waitpid`, not the exit code: exit code 2 appears as 2
        // << 8 = 512. Once known it is stored, because a child can be reaped only once.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                std::this_thread::sleep_for(10ms);
        }
        return status_;
    }

    void signal(int sig) { kill(pid_, sig); }

  private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::optional<int> status_;
    std::string stderr_;
};

struct HttpResult {
    int status;
    json body;
};

// Opens a new connection for each call and blocks until the answer is in. A null body sends
// neither content nor content type, while an empty object is sent as `{}`. An answer that is not
// JSON leaves a discarded value in `body`.
HttpResult request(unsigned short port, http::verb verb, const std::string& target,
                   const json& body = nullptr, const std::string& token = "")
{
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty())
        req.set(http::field::authorization, "Bearer " + token);
    if (!body.is_null()) {
        req.set(http::field::content_type, "application/json");
        req.body() = body.dump();
    }
    // Sets the content length from the body, so it has to follow the assignment of the body.
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {static_cast<int>(res.result_int()), json::parse(res.body(), nullptr, false)};
}

// A WebSocket client driven with time limits.
class TrainerClient {
  public:
    explicit TrainerClient(unsigned short port) : ws_(io_)
    {
        // Only the TCP connection is made here, and a failure throws. The WebSocket handshake is a
        // separate step, so a test can expect it to be refused.
        ws_.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        // Beast calls this while a read is in progress, so pongs are counted only when the client
        // is reading.
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong)
                ++pongs;
        });
    }

    bool handshake()
    {
        beast::error_code ec;
        ws_.handshake("127.0.0.1", "/", ec);
        return !ec;
    }

    void send(const json& message) { ws_.write(asio::buffer(message.dump())); }

    // The next message; nullopt on a time-out (the read stays pending) or when the link ended (`ended`).
    std::optional<json> next(std::chrono::milliseconds timeout = 10s)
    {
        auto frame = nextRaw(timeout);
        if (!frame)
            return std::nullopt;
        return json::parse(*frame);
    }

    // The next frame as received, text or binary, under the same rules as `next`.
    std::optional<std::string> nextRaw(std::chrono::milliseconds timeout = 10s)
    {
        // A stream allows one read at a time. After a time-out the old read is still running, so
        // the next call waits for it instead of starting another, and the buffer is cleared only
        // before a new read because a pending one may have filled part of it.
        if (!pending_) {
            pending_ = true;
            buffer_.consume(buffer_.size());
            ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
                pending_ = false;
                result_ = ec;
            });
        }
        // An `io_context` that ran out of work stays stopped until it is restarted. `run_for`
        // returns early when the read completes and no other work is left.
        io_.restart();
        io_.run_for(timeout);
        if (pending_)
            return std::nullopt;
        if (*result_) {
            ended = true;
            // The code comes from the close frame of the peer. It stays `none` when the link broke
            // without one, which is how tests tell a drop from a proper close.
            closeCode = static_cast<websocket::close_code>(ws_.reason().code);
            return std::nullopt;
        }
        lastBinary = ws_.got_binary();
        return beast::buffers_to_string(buffer_.data());
    }

    void acceptMessagesUpTo(std::size_t bytes) { ws_.read_message_max(bytes); }

    // Only queues the ping. It goes out when a later `next` or `runFor` runs the context.
    void ping()
    {
        ws_.async_ping({}, [](beast::error_code) {});
    }

    // Runs the pending operations for a while (pongs arrive through the pending read).
    void runFor(std::chrono::milliseconds d)
    {
        io_.restart();
        io_.run_for(d);
    }

    int pongs = 0;
    bool ended = false;
    bool lastBinary = false;
    websocket::close_code closeCode = websocket::close_code::none;

  private:
    // Must be declared before the socket, which is constructed from it.
    asio::io_context io_;
    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    bool pending_ = false;
    std::optional<beast::error_code> result_;
};

std::string fixture()
{
    return std::string(RIDE_SIM_FIXTURES) + "/short-ride.json";
}

// The fixture's plan: three intervals of 5 s each.
constexpr int fixtureIntervalSeconds = 5;
// Together with the interval length this gives a ride of 3 * 5 = 15 s, which the checks on sample
// times rely on.
constexpr int fixtureIntervals = 3;

// A simulator waiting for a ride, with a session token.
struct RunningSim {
    // Port 0 lets the system pick free ports, so tests do not clash, and the real numbers are read
    // from the ready line. With `--start-after never` the ride waits for `startRide`.
    explicit RunningSim(const std::string& timeFactor)
        : process({"--port", "0", "--ws-port", "0", "--scenario", fixture(), "--time-factor", timeFactor,
                   "--start-after", "never"})
    {
        auto ready = process.ready();
        httpPort = ready["httpPort"];
        wsPort = ready["wsPort"];
        token = request(httpPort, http::verb::post, "/sim/session", json::object()).body["accessToken"];
    }
    // Starts a ride and returns its pairing code as the application would find it, through the
    // active-ride route with the session token.
    std::string startRide()
    {
        request(httpPort, http::verb::post, "/sim/ride/start", json::object());
        auto discovery = request(httpPort, http::verb::get, "/api/v1/active-ride", nullptr, token).body;
        EXPECT_EQ(discovery["wsPort"], wsPort);
        return discovery["pairingCode"];
    }
    // The function returns void because `ASSERT_EQ` leaves it with a plain return.
    void fault(const json& patch)
    {
        ASSERT_EQ(request(httpPort, http::verb::post, "/sim/faults", patch).status, 200);
    }

    SimProcess process;
    unsigned short httpPort = 0, wsPort = 0;
    std::string token;
};

// Sends the code but does not read the answer, so the caller's first `next` yields the
// `auth_result`. The client lives on the heap because its control callback holds its address and
// it must not move.
std::unique_ptr<TrainerClient> pair(unsigned short port, const std::string& code)
{
    auto client = std::make_unique<TrainerClient>(port);
    EXPECT_TRUE(client->handshake());
    client->send({{"code", code}, {"type", "auth"}});
    return client;
}

} // namespace

TEST(RideSimProcess, CommandLineHelpAndErrors)
{
    SimProcess help({"--help"});
    EXPECT_EQ(help.readLine(),
              "ride-sim: the training service and the trainer application, played on 127.0.0.1.");
    EXPECT_EQ(help.wait(), 0);

    SimProcess unknown({"--bogus"});
    // The raw wait status for exit code 2.
    EXPECT_EQ(unknown.wait(), 2 << 8);
    EXPECT_NE(unknown.readAllStderr().find("unknown option \"--bogus\""), std::string::npos);

    auto bad =
        std::filesystem::temp_directory_path() / ("ride-sim-bad-" + std::to_string(getpid()) + ".json");
    // The faulty value stands on the third line of the text, which is why the expected message
    // names the path followed by `:3:`.
    std::ofstream(bad) << "{\n  \"name\": \"x\",\n  \"durationSeconds\": -4\n}\n";
    SimProcess badScenario({"--scenario", bad.string(), "--port", "0", "--ws-port", "0"});
    EXPECT_EQ(badScenario.wait(), 2 << 8);
    EXPECT_NE(badScenario.readAllStderr().find(bad.string() + ":3: \"durationSeconds\" must be > 0"),
              std::string::npos);
    std::filesystem::remove(bad);

    SimProcess key({"--print-public-key"});
    EXPECT_EQ(key.readLine().size(), 152u);
    EXPECT_EQ(key.wait(), 0);
}

TEST(RideSimProcess, StopsCleanlyOnSigintAndSigterm)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SimProcess sim({"--port", "0", "--ws-port", "0"});
        // Waiting for the ready line keeps the signal from arriving while the process is still
        // starting.
        sim.ready();
        sim.signal(sig);
        EXPECT_EQ(sim.wait(), 0) << "signal " << sig;
        EXPECT_NE(sim.readAllStderr().find("[ride-sim] stopped"), std::string::npos);
    }
}

TEST(RideSimProcess, RefusesAWrongPairingCodeAndStreamsARideToStopped)
{
    RunningSim sim("20");
    std::string code = sim.startRide();

    // Picks a code that is sure to be wrong, even if the real one happens to be "000000".
    auto refused = pair(sim.wsPort, code == "000000" ? "000001" : "000000");
    EXPECT_EQ(refused->next(), (json{{"type", "auth_result"}, {"success", false}}));

    // The link may begin in any interval, however late this client pairs: from there on the
    // interval last announced must hold every sample, and each later interval comes once, in order.
    auto client = pair(sim.wsPort, code);
    EXPECT_EQ(client->next(), (json{{"type", "auth_result"}, {"success", true}}));
    std::vector<std::string> shape;
    std::vector<int> intervals;
    std::string state;
    int samplesChecked = 0;
    // The loop ends when the link ends or when nothing comes for 10 s. The check of `ended`
    // afterwards tells the two apart.
    while (auto message = client->next()) {
        std::string type = (*message)["type"];
        if (type == "interval_change")
            intervals.push_back((*message)["index"]);
        if (type == "ride_state")
            state = (*message)["state"];
        if (type == "trainer_data" && state == "started") {
            int elapsed = (*message)["elapsedSeconds"];
            // A sample at 7 s belongs to interval 7 / 5 = 1. The one at 15 s would give 3, which
            // does not exist, so it is left out.
            if (elapsed < fixtureIntervals * fixtureIntervalSeconds) {
                ASSERT_FALSE(intervals.empty()) << "a sample at " << elapsed << " s before any interval";
                EXPECT_EQ(intervals.back(), elapsed / fixtureIntervalSeconds)
                    << "sample at " << elapsed << " s";
                ++samplesChecked;
            }
        }
        std::string label =
            type == "ride_state" ? "ride_state:" + (*message)["state"].get<std::string>() : type;
        if (shape.empty() || shape.back() != label)
            shape.push_back(label);
    }
    EXPECT_TRUE(client->ended);
    EXPECT_EQ(client->closeCode, websocket::close_code::normal);
    ASSERT_FALSE(shape.empty());
    EXPECT_EQ(shape.front(), "workout_plan");
    EXPECT_EQ(shape.back(), "ride_state:stopped");
    // Without this the checks inside the loop could pass by never running.
    EXPECT_GT(samplesChecked, 0);
    ASSERT_FALSE(intervals.empty());
    std::vector<int> fromJoinToLast;
    // A client that joined during interval 1 must have seen exactly 1 and 2, without gaps or
    // repeats.
    for (int i = intervals.front(); i < fixtureIntervals; ++i)
        fromJoinToLast.push_back(i);
    EXPECT_EQ(intervals, fromJoinToLast);
    // This client was not read during the ride, so anything sent to it meanwhile would be waiting
    // on its socket now.
    EXPECT_FALSE(refused->next(300ms)) << "a refused client gets nothing more, the whole ride long";

    auto pairings = request(sim.httpPort, http::verb::get, "/sim/pairings").body["pairings"];
    // The entries stand in the order of the attempts, the refused one first.
    ASSERT_EQ(pairings.size(), 2u);
    EXPECT_EQ(pairings[0]["accepted"], false);
    EXPECT_EQ(pairings[1]["code"], code);
    EXPECT_EQ(pairings[1]["accepted"], true);
    EXPECT_EQ(request(sim.httpPort, http::verb::get, "/api/v1/ride-stream", nullptr, sim.token)
                  .body["state"]["state"],
              "stopped");
    EXPECT_EQ(sim.process.readAllStderr().find(code), std::string::npos)
        << "the log never shows the pairing code";
}

TEST(RideSimProcess, LanDropCutsTheLinkAndRefusesNewOnes)
{
    RunningSim sim("1");
    auto client = pair(sim.wsPort, sim.startRide());
    // Reading the pairing answer first makes sure that the link is established before the fault is
    // set.
    ASSERT_TRUE(client->next());
    sim.fault({{"lanDrop", true}});
    while (client->next()) {
    } // each next() waits long enough that only the link's end stops this
    EXPECT_TRUE(client->ended);
    EXPECT_NE(client->closeCode, websocket::close_code::normal) << "dropped, not closed";

    // The simulator must still accept the TCP connection, or the constructor would throw. The
    // refusal is expected at the handshake.
    TrainerClient refused(sim.wsPort);
    EXPECT_FALSE(refused.handshake());

    // The code is fetched through the active-ride route, because calling `startRide` again would
    // begin another ride.
    sim.fault({{"lanDrop", false}});
    auto again =
        pair(sim.wsPort, request(sim.httpPort, http::verb::get, "/api/v1/active-ride", nullptr, sim.token)
                             .body["pairingCode"]);
    EXPECT_EQ(again->next(), (json{{"type", "auth_result"}, {"success", true}}));
}

TEST(RideSimProcess, SilentTrainerSendsNothingAndAnswersNoPings)
{
    RunningSim sim("1");
    auto client = pair(sim.wsPort, sim.startRide());
    ASSERT_TRUE(client->next());

    client->ping();
    // Each short `next` both sends the queued ping and reads past ride messages until the pong
    // arrives, the link ends or 10 s have passed.
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         client->pongs == 0 && !client->ended && std::chrono::steady_clock::now() < deadline;)
        client->next(100ms);
    EXPECT_EQ(client->pongs, 1) << "a healthy trainer app answers pings";

    sim.fault({{"trainerSilent", true}});
    // Once the stream logs that it went silent, whatever it sent before is already here.
    ASSERT_TRUE(sim.process.waitForStderr("[trainer] silent (trainerSilent)"));
    // Drains what was sent before the silence, until 300 ms pass without a message.
    while (client->next(300ms)) {
    }
    ASSERT_FALSE(client->ended);
    client->ping();
    // Samples come once per ride second, so 1500 ms without any is more than a normal gap. The
    // same wait would also let a pong through.
    EXPECT_FALSE(client->next(1500ms)) << "no message";
    EXPECT_EQ(client->pongs, 1) << "no pong";
    EXPECT_FALSE(client->ended) << "the link is left open";
}

TEST(RideSimProcess, LanGarbageSendsOneBurstOfBadFrames)
{
    RunningSim sim("1");
    auto client = pair(sim.wsPort, sim.startRide());
    // The burst holds a frame above 16 MiB, which Beast's default limit would reject. The limit
    // here is 64 MiB.
    client->acceptMessagesUpTo(64 << 20);
    ASSERT_TRUE(client->next());
    sim.fault({{"lanGarbage", true}});

    // The test builds the same burst from the simulator's own code and compares it byte by byte
    // with what arrives.
    const auto burst = ridesim::malformedBurst();
    std::optional<std::string> frame;
    // Skips ahead to the first bad frame and keeps it in `frame`, so the loop below starts by
    // checking it.
    while ((frame = client->nextRaw(5s)) && *frame != burst.front().payload) {
    } // ride messages sent before the fault took hold
    // Stops one short of the end. Each pass fetches the next frame, so after the loop `frame`
    // holds the outcome of reading the last one.
    for (std::size_t i = 0; i + 1 < burst.size(); ++i) {
        ASSERT_TRUE(frame) << "frame " << i << " of the burst did not come";
        EXPECT_EQ(*frame, burst[i].payload) << "frame " << i;
        EXPECT_EQ(client->lastBinary, burst[i].binary) << "frame " << i;
        frame = client->nextRaw(5s);
    }
    EXPECT_FALSE(frame) << "the last frame is not UTF-8 text";
    EXPECT_TRUE(client->ended) << "which this client, like any conforming one, answers by failing the link";
    EXPECT_NE(sim.process.readAllStderr().find("[trainer] sending malformed frames (lanGarbage)"),
              std::string::npos);
}
