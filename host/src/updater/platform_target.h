#pragma once

#include <string>
#include <vector>

namespace orvane::updater {

// What the release feed is asked for: the operating system, the architecture and, when the
// build knows it, the installer kind ("app" for a macOS application bundle).
struct PlatformTarget {
    std::string os;
    std::string arch;
    std::string installer_kind;

    // The build's own target: "linux" or "darwin", the compiler's architecture, no kind.
    static PlatformTarget current();

    // "linux-x86_64".
    std::string key() const;

    // The feed keys to try, in order: "<os>-<arch>-<kind>" when the kind is known, then "<os>-<arch>".
    std::vector<std::string> feed_keys() const;
};

} // namespace orvane::updater
