// The HUD server's request handling on any bytes a browser, a tablet or a web page could send: a
// real server on loopback that asks for a token, a connection that writes the input and hangs
// up ("PORT" in the input stands for the server's port, so that a Host can name it). The server must answer
// with an HTTP status line or close without a word, serve nothing (200) to a request that does not carry the
// token, never crash, and hold no connection after.
#include "browser_source/hud_server.h"
#include "fuzz_check.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::string_view token = "fuzzFUZZfuzzFUZZfuzz01";

struct Stage {
    Stage()
    {
        orvane::HudServerOptions options;
        options.access.addresses = {"127.0.0.1"};
        options.access.token = std::string(token);
        options.read_limit = 200ms;
        auto started = orvane::HudServer::start(options, assets, {});
        FUZZ_REQUIRE(std::holds_alternative<std::unique_ptr<orvane::HudServer>>(started));
        server = std::move(std::get<std::unique_ptr<orvane::HudServer>>(started));
        server->publish(R"({"rideState":"started","sparkline":[],"sparklineFrom":0,"sparklineId":1})");
    }
    orvane::AssetTable assets = orvane::AssetTable::embedded();
    std::unique_ptr<orvane::HudServer> server;
    asio::io_context client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Stage stage;
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::string port = std::to_string(stage.server->port());
    for (auto at = input.find("PORT"); at != std::string::npos; at = input.find("PORT", at + port.size()))
        input.replace(at, 4, port);

    tcp::socket socket(stage.client);
    socket.connect({asio::ip::make_address("127.0.0.1"), stage.server->port()});
    boost::system::error_code ec;
    asio::write(socket, asio::buffer(input), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec); // all there is
    std::string answer;
    asio::read(socket, asio::dynamic_buffer(answer), ec);
    FUZZ_REQUIRE(ec == asio::error::eof || ec == asio::error::connection_reset);

    FUZZ_REQUIRE(answer.empty() || answer.starts_with("HTTP/1.1 ") || answer.starts_with("HTTP/1.0 "));
    if (answer.find(" 200 OK\r\n") != std::string::npos)
        FUZZ_REQUIRE(input.find(token) != std::string::npos);

    for (int i = 0; i < 200 && stage.server->connections() > 0; ++i)
        std::this_thread::sleep_for(1ms);
    FUZZ_REQUIRE(stage.server->connections() == 0);
    return 0;
}
