/*
 * Accepts only IP literals in local ranges and formats them for a URL. The text is unwrapped and
 * parsed without name lookup, then judged by its address bytes.
 */
#include "trainer_link/trainer_address.h"

namespace orvane {
namespace {

namespace ip = boost::asio::ip;

// The mask keeps the high four bits, so 172.16 to 172.31 pass and 172.32 does not.
bool on_local_network(const ip::address_v4& address)
{
    const auto a = address.to_bytes();
    return a[0] == 127                             // loopback
           || a[0] == 10                           // private
           || (a[0] == 172 && (a[1] & 0xf0) == 16) // private
           || (a[0] == 192 && a[1] == 168)         // private
           || (a[0] == 169 && a[1] == 254);        // link-local
}

bool on_local_network(const ip::address_v6& address)
{
    if (address.is_v4_mapped())
        return on_local_network(ip::make_address_v4(ip::v4_mapped, address));
    const auto a = address.to_bytes();
    return address.is_loopback()       // ::1
           || (a[0] & 0xfe) == 0xfc    // unique local, fc00::/7
           || address.is_link_local(); // fe80::/10
}

} // namespace

std::optional<ip::address> trainer_address(std::string_view text)
{
    const bool bracketed = text.size() >= 2 && text.front() == '[' && text.back() == ']';
    if (bracketed)
        text = text.substr(1, text.size() - 2);
    // The parser reads a C string and would stop at a NUL, ignoring whatever follows it.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    boost::system::error_code ec;
    const ip::address address = ip::make_address(std::string(text), ec);
    if (ec || (bracketed && !address.is_v6()))
        return std::nullopt;
    const bool local =
        address.is_v4() ? on_local_network(address.to_v4()) : on_local_network(address.to_v6());
    if (!local)
        return std::nullopt;
    return address;
}

std::string trainer_authority(const ip::address& address, std::uint16_t port)
{
    const std::string at = ":" + std::to_string(port);
    if (address.is_v4())
        return address.to_v4().to_string() + at;
    // Rebuilding the address from its bytes alone drops the zone, so fe80::1%wlan0 prints as
    // [fe80::1].
    return "[" + ip::address_v6(address.to_v6().to_bytes()).to_string() + "]" + at;
}

} // namespace orvane
