#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr std::uint16_t default_browser_source_port = 8740;

// The rider's choice for the HUD in a browser, stored under `browserSource` in hud-prefs.json:
// whether the server runs, its port, whether other devices on the network may reach it, and the
// token every link carries while they may.
struct BrowserSourceChoice {
    bool enabled = false;
    std::uint16_t port = default_browser_source_port;
    bool lan = false;
    // Empty until other devices are first allowed.
    std::string token;

    bool operator==(const BrowserSourceChoice&) const = default;
};

// The stored choice; a missing or malformed one (not an object, a field of the wrong type, port 0,
// a token that is not one of ours, other devices allowed without a token) is the default: off.
BrowserSourceChoice read_browser_source_choice(const nlohmann::json& stored);

nlohmann::json to_json(const BrowserSourceChoice& choice);

// 128 random bits, as 22 characters of URL-safe Base64 (no padding).
std::string new_link_token();

// Whether `text` has the form of a token `new_link_token` makes.
bool is_link_token(std::string_view text);

} // namespace orvane
