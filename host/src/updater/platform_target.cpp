/*
 * Names this build for the release feed from compile-time macros; current() leaves the installer
 * kind empty, so feed_keys() then gives a single key.
 */
#include "updater/platform_target.h"

namespace orvane::updater {

PlatformTarget PlatformTarget::current()
{
#if defined(__APPLE__)
    std::string os = "darwin";
#else
    std::string os = "linux";
#endif
#if defined(__x86_64__)
    std::string arch = "x86_64";
#elif defined(__aarch64__)
    std::string arch = "aarch64";
#elif defined(__i386__)
    std::string arch = "i686";
#elif defined(__arm__)
    std::string arch = "armv7";
#else
    // Other architectures still get a well-formed key, such as "linux-unknown", instead of failing
    // the build.
    std::string arch = "unknown";
#endif
    return {os, arch, ""};
}

std::string PlatformTarget::key() const
{
    return os + "-" + arch;
}

std::vector<std::string> PlatformTarget::feed_keys() const
{
    if (installer_kind.empty())
        return {key()};
    return {key() + "-" + installer_kind, key()};
}

} // namespace orvane::updater
