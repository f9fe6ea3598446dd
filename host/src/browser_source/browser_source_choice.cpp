/*
 * Turns the stored JSON into a choice and back, and makes and recognises link tokens. Reading is
 * all or nothing: one bad field gives the default choice, which is off.
 */
#include "browser_source/browser_source_choice.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace orvane {
namespace {

constexpr std::size_t token_bytes = 16;
// At 6 bits a character, 21 characters hold 126 bits, so the last 2 bits need a 22nd.
constexpr std::size_t token_chars = 22; // 128 bits in Base64 without padding

} // namespace

BrowserSourceChoice read_browser_source_choice(const nlohmann::json& stored)
{
    if (!stored.is_object())
        return {};
    auto field = [&](const char* key) -> const nlohmann::json* {
        auto it = stored.find(key);
        return it == stored.end() ? nullptr : &*it;
    };
    const auto* enabled = field("enabled");
    const auto* port = field("port");
    const auto* lan = field("lan");
    const auto* token = field("token");
    // A port written as 8740.0 is a float to the JSON library and is rejected.
    if (!enabled || !enabled->is_boolean() || !port || !port->is_number_integer() || !lan ||
        !lan->is_boolean())
        return {};
    // Read wide and checked before narrowing: 70000 cut to 16 bits would pass as port 4464.
    const auto port_number = port->get<std::int64_t>();
    if (port_number < 1 || port_number > 65535)
        return {};
    BrowserSourceChoice choice{
        enabled->get<bool>(), static_cast<std::uint16_t>(port_number), lan->get<bool>(), {}};
    if (token && !token->is_null()) {
        if (!token->is_string() || !is_link_token(token->get<std::string>()))
            return {};
        choice.token = token->get<std::string>();
    }
    if (choice.lan && choice.token.empty())
        return {};
    return choice;
}

nlohmann::json to_json(const BrowserSourceChoice& choice)
{
    nlohmann::json out{{"enabled", choice.enabled}, {"port", choice.port}, {"lan", choice.lan}};
    // Left out when empty, because the reader takes an empty string for a malformed token.
    if (!choice.token.empty())
        out["token"] = choice.token;
    return out;
}

std::string new_link_token()
{
    // libsodium must be initialised before its random numbers are used; a repeated call returns 1,
    // not an error.
    if (sodium_init() < 0)
        throw std::runtime_error("no source of random numbers");
    std::array<unsigned char, token_bytes> bits{};
    randombytes_buf(bits.data(), bits.size());
    // The extra byte takes the zero that libsodium writes at the end.
    std::array<char, token_chars + 1> text{};
    sodium_bin2base64(text.data(), text.size(), bits.data(), bits.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return std::string(text.data(), token_chars);
}

bool is_link_token(std::string_view text)
{
    return text.size() == token_chars && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

} // namespace orvane
