/*
 * Answers each access question by a linear search of the contract's tables, where a row must equal
 * the question in every field compared, so a label or name without a row is refused.
 */
#include "core/bridge_access.h"

#include "bridge_contract.h"

#include <algorithm>

namespace orvane {

bool may_call(std::string_view window, std::string_view command)
{
    return std::ranges::any_of(
        access::commands, [&](const WindowCommand& c) { return c.window == window && c.command == command; });
}

bool may_send_event(std::string_view from, std::string_view to, std::string_view event)
{
    return std::ranges::any_of(access::page_events, [&](const PageEventRoute& r) {
        return r.from == from && r.to == to && r.event == event;
    });
}

bool may_use_store_file(std::string_view window, std::string_view name)
{
    return std::ranges::any_of(access::store_file_windows, [&](const WindowStoreFile& f) {
        return f.window == window && f.name == name;
    });
}

std::optional<std::size_t> store_file_cap(std::string_view name)
{
    // Compares the name member of each row; the empty result keeps an unknown file apart from one
    // whose cap is 0.
    auto it = std::ranges::find(access::store_files, name, &StoreFileCap::name);
    if (it == access::store_files.end())
        return std::nullopt;
    return it->max_bytes;
}

} // namespace orvane
