#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvane {

// What each page may do through the bridge, as contracts/bridge.json declares it under
// "access". A window label the contract does not know may do nothing.

// Whether the page of `window` may call `command`.
bool may_call(std::string_view window, std::string_view command);

// Whether the page of `from` may send `event` to the window `to` through the host.
bool may_send_event(std::string_view from, std::string_view to, std::string_view event);

// Whether the page of `window` may use the store's file `name`.
bool may_use_store_file(std::string_view window, std::string_view name);

// The largest content of the store's file `name` in bytes (as compact JSON); none for a name
// that is not one of the store's files.
std::optional<std::size_t> store_file_cap(std::string_view name);

} // namespace orvane
