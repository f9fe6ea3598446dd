#pragma once

#include <chrono>
#include <optional>

namespace orvane {

// How long a page whose web process ended waits before it is reloaded. The first end reloads at
// once. A page that ends again less than a minute after its reload waits longer each time (one
// second, then twice its previous wait, at most a minute), so that a page that crashes on load
// does not spin in a reload loop; one that ran for a minute since its reload starts over.
//
// `since_reload` is the time from the page's last reload to this end (none when it was never
// reloaded), `previous_wait` the wait before that reload.
std::chrono::milliseconds page_reload_wait(std::optional<std::chrono::milliseconds> since_reload,
                                           std::chrono::milliseconds previous_wait);

} // namespace orvane
