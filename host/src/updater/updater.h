#pragma once

#include "updater/http_get.h"
#include "updater/platform_target.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace orvane::updater {

// A newer release than the running one, as the release feed describes it.
struct Update {
    std::string version; // without any leading "v"
    std::string current_version;
    std::optional<std::string> date; // RFC 3339
    std::string body;                // release notes
    std::string download_url;
    std::string signature; // Base64 text of the minisign signature file
    std::string platform;  // the platform key the release was offered for ("linux-x86_64")
    // Plain HTTP is allowed only when the release feed itself is on loopback (the simulator).
    bool plain_http_allowed = false;
};

// What the updater lets a peer send it, and for how long.
struct UpdateLimits {
    std::uint64_t feed_bytes = 256 * 1024;
    std::uint64_t archive_bytes = 256ull * 1024 * 1024;
    std::uint64_t unpacked_bytes = 256ull * 1024 * 1024;
    std::chrono::seconds feed_time{60};
    std::chrono::seconds download_time{30 * 60};
};

// The trusted comment the release script signs with each archive: "orvane <version> <platform key>".
std::string expected_trusted_comment(std::string_view version, std::string_view platform);

// "orvane-updater/<version>", the user agent of the updater's requests.
std::string updater_user_agent(std::string_view current_version);

// Asks the release feed at the endpoint (markers filled in) whether a release newer than
// `current_version` exists for `target`. The feed must be HTTPS unless it is on loopback.
// Blocking; throws UpdaterError when the check fails.
std::optional<Update> check(std::string_view current_version, std::string_view endpoint_template,
                            const PlatformTarget& target, std::stop_token stop = {},
                            const UpdateLimits& limits = {});

// Downloads the update's archive into a staging folder beside `install_folder`, verifies its
// signature with `public_key` (the Base64 text of a minisign public key file) and its trusted
// comment (this version, this platform), and swaps the unpacked application folder in place of
// `install_folder`, which must be a release's folder of its own (its manifest, nothing else).
// Nothing is touched unless all of that holds and the archive unpacks whole. The replaced
// version stays beside the installation until remove_update_leftovers. Blocking; throws
// UpdaterError. A stop request aborts the download.
void download_and_install(const Update& update, std::string_view public_key,
                          const std::filesystem::path& install_folder, const DownloadProgress& on_progress,
                          std::stop_token stop = {}, const UpdateLimits& limits = {});

} // namespace orvane::updater
