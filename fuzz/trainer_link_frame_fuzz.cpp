// The trainer link's receive path on any bytes the trainer application could send after pairing:
// a real link on the runtime, a stand-in server on loopback that writes the input as raw frame
// bytes and hangs up. The link must end with "closed", forward only JSON, and never crash.
#include "core/runtime.h"
#include "fuzz_check.h"
#include "trainer_link/trainer_link.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

class Recorder : public orvane::EventEmitter {
  public:
    void emit_to(std::string_view, std::string_view event, const nlohmann::json& payload) override
    {
        std::lock_guard lock(mutex_);
        if (event == "ws-state")
            states_.push_back(payload.value("state", ""));
        else if (event == "ws-message")
            messages_.push_back(payload);
        changed_.notify_all();
    }

    bool wait_closed(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return !states_.empty() && states_.back() == "closed"; });
    }

    std::vector<std::string> states() const
    {
        std::lock_guard lock(mutex_);
        return states_;
    }

    std::vector<nlohmann::json> messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> states_;
    std::vector<nlohmann::json> messages_;
};

struct Stage {
    orvane::Runtime runtime{1};
    asio::io_context server;
    tcp::acceptor acceptor{server, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Stage stage;

    Recorder recorder;
    orvane::LinkOptions options;
    options.log = [](std::string_view) {};
    orvane::TrainerLink link(stage.runtime.executor(), recorder, std::string(orvane::windows::settings),
                             {"127.0.0.1", stage.acceptor.local_endpoint().port(), "123456"}, options);

    // The trainer application's side: handshake, pairing message, then the input as it is.
    // Whatever else connects to the port on this busy machine is turned away.
    std::optional<websocket::stream<tcp::socket>> peer;
    boost::system::error_code ec;
    do {
        peer.emplace(stage.server);
        stage.acceptor.accept(peer->next_layer(), ec);
        if (!ec)
            peer->accept(ec);
    } while (ec);
    boost::beast::flat_buffer pairing;
    peer->read(pairing, ec);
    FUZZ_REQUIRE(!ec);
    asio::write(peer->next_layer(), asio::buffer(data, size), ec);
    peer->next_layer().shutdown(tcp::socket::shutdown_both, ec);
    peer->next_layer().close(ec);

    FUZZ_REQUIRE(recorder.wait_closed(std::chrono::seconds(5)));
    auto states = recorder.states();
    FUZZ_REQUIRE((states == std::vector<std::string>{"connecting", "open", "closed"}));
    auto messages = recorder.messages();
    FUZZ_REQUIRE(messages.size() <= size / 2); // a frame has at least two bytes
    for (const auto& message : messages)
        FUZZ_REQUIRE(!message.is_discarded());
    return 0;
}
