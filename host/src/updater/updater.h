#pragma once

#include "updater/http_get.h"
#include "updater/platform_target.h"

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
};

// "orvane-updater/<version>", the user agent of the updater's requests.
std::string updater_user_agent(std::string_view current_version);

// Asks the release feed at the endpoint (markers filled in) whether a release newer than
// `current_version` exists for `target`. Blocking; throws UpdaterError when the check fails.
std::optional<Update> check(std::string_view current_version, std::string_view endpoint_template,
                            const PlatformTarget& target, std::stop_token stop = {});

// Downloads the update's archive, verifies its signature with `public_key` (the Base64 text
// of a minisign public key file) and swaps the unpacked application folder in place of
// `install_folder`. Nothing is touched unless the signature verifies and the archive unpacks
// whole. Blocking; throws UpdaterError. A stop request aborts the download.
void download_and_install(const Update& update, std::string_view public_key,
                          const std::filesystem::path& install_folder, const DownloadProgress& on_progress,
                          std::stop_token stop = {});

} // namespace orvane::updater
