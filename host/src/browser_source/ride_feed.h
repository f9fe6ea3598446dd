#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One event of the live feed as Server-Sent Events put it on the wire.
std::string sse_event(std::string_view name, std::string_view json_text);

// What the HUD in a browser is sent: the engine's publications as the HUD page gets them, the
// HUD's preferences and whether the HUD shows. It keeps the latest of each, with the ride's whole
// sparkline put together from the publications' pieces, so that a viewer who joins mid-ride gets
// the whole state at once and then what follows. Not thread-safe: one owner.
class RideFeed {
  public:
    struct Taken {
        std::string frame;                  // for every viewer; empty when the text was not a publication
        bool wants_whole_sparkline = false; // the pieces no longer fit: ask the engine for it all
    };

    // A "ride-data" publication as the engine sent it (JSON text).
    Taken take_publication(std::string_view text);
    // The HUD's stored preferences (hud-prefs.json's content): only the keys the browser's page
    // reads go on. An empty frame when they did not change.
    std::string take_prefs(const nlohmann::json& stored);
    std::string take_hud_shown(bool shown);

    // What a viewer who joins now is sent first: the preferences, whether the HUD shows and the
    // latest publication with the whole sparkline.
    std::vector<std::string> welcome() const;

    // Whether the whole sparkline is held (false until a whole list arrived, and after pieces that
    // did not fit).
    bool holds_sparkline() const { return sparkline_id_.has_value(); }
    std::size_t sparkline_points() const { return sparkline_count_; }

  private:
    std::optional<nlohmann::json> snapshot_; // the latest publication without its sparkline
    std::optional<nlohmann::json> sparkline_id_;
    std::string sparkline_items_; // the held points as JSON, comma-separated, without brackets
    std::size_t sparkline_count_ = 0;
    nlohmann::json prefs_ = nlohmann::json::object();
    bool hud_shown_ = false;
};

} // namespace orvane
