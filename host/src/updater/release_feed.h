#pragma once

#include "text/semantic_version.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::updater {

// What the release feed offers this platform.
struct Release {
    SemanticVersion version;
    std::optional<std::string> pub_date; // RFC 3339, as the feed wrote it
    std::string notes;
    std::string download_url;
    std::string signature; // Base64 text of the detached minisign signature file
};

// Reads the release feed: `version` (leading "v" ignored), optional `notes` and `pub_date`,
// and either a `platforms` object, where the first of `feed_keys` whose entry has both `url`
// and `signature` is used, or one top-level `url` and `signature` for every platform.
// Throws UpdaterError when the body does not match that shape.
Release parse_release_feed(std::string_view body, const std::vector<std::string>& feed_keys);

} // namespace orvane::updater
