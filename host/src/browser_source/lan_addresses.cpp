/*
 * Turns the system's interface list into the dotted IPv4 addresses at which the local network can
 * reach this machine. The system-facing function only copies the list into plain records;
 * filtering, ordering and removing repeats happen in a second function that makes no system call.
 * Filter and order share one rank, so a range added there is both admitted and placed.
 */
#include "browser_source/lan_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace orvane {
namespace {

// The rank of a local-network range; 0 for any other address.
int local_rank(std::uint32_t a)
{
    if ((a >> 16) == 0xC0A8) // 192.168/16
        return 4;
    if ((a >> 24) == 10)
        return 3;
    if ((a >> 20) == 0xAC1) // 172.16/12
        return 2;
    if ((a >> 16) == 0xA9FE) // 169.254/16
        return 1;
    return 0;
}

std::string dotted(std::uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

} // namespace

std::vector<std::string> lan_addresses_among(const std::vector<InterfaceAddress>& listed)
{
    std::vector<InterfaceAddress> local;
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(local),
                 [](const InterfaceAddress& a) { return a.up && !a.loopback && local_rank(a.address) > 0; });
    // Stable, so addresses of equal rank keep the order in which the system listed them.
    std::stable_sort(local.begin(), local.end(), [](const InterfaceAddress& a, const InterfaceAddress& b) {
        return local_rank(a.address) > local_rank(b.address);
    });
    std::vector<std::string> addresses;
    for (const auto& a : local)
        if (auto text = dotted(a.address);
            std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(std::move(text));
    return addresses;
}

std::vector<std::string> lan_addresses()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::vector<InterfaceAddress> listed;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface may have no address, and the cast below holds only for AF_INET entries.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        listed.push_back({it->ifa_name ? it->ifa_name : "", ntohl(in->sin_addr.s_addr),
                          (it->ifa_flags & IFF_UP) != 0, (it->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(list);
    return lan_addresses_among(listed);
}

} // namespace orvane
