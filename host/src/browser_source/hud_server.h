#pragma once

#include "browser_source/request_check.h"
#include "config/asset_table.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace orvane {

struct HudServerOptions {
    // The addresses to listen on (loopback first), the port (0: one the system picks) and the
    // token a request must carry, if any.
    ServerAccess access;
    // Connections open at once; one more is closed as soon as it is accepted.
    std::size_t max_connections = 256;
    // The most a request's head may hold.
    std::size_t head_limit = 8192;
    // How long a connection may take to send a request's head, and stay idle between requests.
    std::chrono::milliseconds read_limit{10'000};
    // What may wait for a viewer beyond the event being written; a viewer with more is dropped.
    std::size_t max_queued_events = 32;
    std::size_t max_queued_bytes = 8u << 20;
    // How long one write to a viewer may take before the viewer is dropped.
    std::chrono::milliseconds write_limit{30'000};
    // How often a comment line tells a quiet feed's viewers that it still runs.
    std::chrono::milliseconds heartbeat{15'000};
};

// The local HTTP server of the HUD in a browser, on a thread of its own ("hud-server"): the
// HUD's page and files from the embedded asset table under the pages' Content-Security-Policy,
// and the live feed of the ride as Server-Sent Events at "/feed" (docs/bridge.md). It reads GET
// and HEAD only and checks every request (request_check.h). Nothing it does makes the caller
// wait: the publications, preferences and the HUD's state are handed to its thread, and a viewer
// that reads too slowly is dropped (it reconnects and gets the whole state again).
class HudServer {
  public:
    // Called on the server's thread when the feed holds only pieces of the sparkline: the engine
    // is to send the whole list.
    using AskForSparkline = std::function<void()>;

    // Listens on every address, or on none: the reason (naming the address) when one cannot.
    static std::variant<std::unique_ptr<HudServer>, std::string>
    start(HudServerOptions options, const AssetTable& assets, AskForSparkline ask);
    // Closes every connection at once and joins the server's thread.
    ~HudServer();
    HudServer(const HudServer&) = delete;
    HudServer& operator=(const HudServer&) = delete;

    // A "ride-data" publication as the engine sent it to the HUD.
    void publish(std::string publication_text);
    // hud-prefs.json's content; only the keys the browser's page reads are sent on.
    void set_prefs(nlohmann::json stored);
    void set_hud_shown(bool shown);

    std::uint16_t port() const;
    // Connections open and viewers of the feed, now (for tests and the benchmark).
    std::size_t connections() const;
    std::size_t viewers() const;

    struct Impl;

  private:
    explicit HudServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace orvane
