/*
 * Checks a JSON release feed and reduces it to the one Release meant for this platform.
 * parse_release_feed goes through nesting depth, syntax, version and date in turn, then takes the
 * download entry from pick_platform_entry or, without a platforms object, from read_entry on the
 * top level. The first problem that leaves no usable result is thrown as UpdaterError. The
 * signature is only carried along as text and is not verified here.
 */
#include "updater/release_feed.h"

#include "text/bounded_json.h"
#include "updater/rfc3339.h"
#include "updater/updater_error.h"

#include <nlohmann/json.hpp>

namespace orvane::updater {
namespace {

using Json = nlohmann::json;

// A string field; nothing when absent or null, an error when of another type.
std::optional<std::string> optional_string(const Json& object, std::string_view key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw UpdaterError("the `" + std::string(key) + "` field of the updater response is not a string");
    return it->get<std::string>();
}

struct Entry {
    std::string url;
    std::string signature;
};

// Both fields of one entry; the error names the first one missing.
Entry read_entry(const Json& object)
{
    auto url = optional_string(object, "url");
    if (!url)
        throw UpdaterError("the `url` field was not set on the updater response");
    auto signature = optional_string(object, "signature");
    if (!signature)
        throw UpdaterError("the `signature` field was not set on the updater response");
    return {std::move(*url), std::move(*signature)};
}

// Tries the keys in order and returns the first complete entry. If "darwin-aarch64-app" lacks a
// signature but "darwin-aarch64" has both fields, the second is used. `feed_keys` must not be
// empty, because the final error reads its last element.
Entry pick_platform_entry(const Json& platforms, const std::vector<std::string>& feed_keys)
{
    if (!platforms.is_object())
        throw UpdaterError("the `platforms` field of the updater response is not an object");
    std::optional<UpdaterError> first_failure;
    for (const auto& key : feed_keys) {
        auto it = platforms.find(key);
        if (it == platforms.end() || !it->is_object())
            continue;
        try {
            return read_entry(*it);
        } catch (const UpdaterError& e) {
            // The earliest failure is kept because it belongs to the preferred key; it is thrown
            // only when no later key works.
            if (!first_failure)
                first_failure = e;
        }
    }
    if (first_failure)
        throw *first_failure;
    throw UpdaterError("the platform `" + feed_keys.back() +
                       "` was not found on the response `platforms` object");
}

// The feed is a flat object with one level of platforms; deeper nesting is refused before parsing.
constexpr std::size_t max_feed_depth = 16;

} // namespace

Release parse_release_feed(std::string_view body, const std::vector<std::string>& feed_keys)
{
    if (json_nesting_depth(body) > max_feed_depth)
        throw UpdaterError("the updater response nests deeper than " + std::to_string(max_feed_depth) +
                           " levels");
    // With exceptions off, bad syntax gives a discarded value, so it ends in the same UpdaterError
    // as a body that is not an object.
    Json feed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (feed.is_discarded() || !feed.is_object())
        throw UpdaterError("the updater response is not a JSON object");

    auto version_text = optional_string(feed, "version");
    if (!version_text)
        throw UpdaterError("the `version` field was not set on the updater response");
    auto version = SemanticVersion::parse(*version_text);
    if (!version)
        throw UpdaterError("the `version` field of the updater response is not a semantic version: " +
                           *version_text);

    auto pub_date = optional_string(feed, "pub_date");
    // The date is parsed only to check its form; the release keeps the feed's own text. An absent
    // or null date passes.
    if (pub_date && !parse_rfc3339(*pub_date))
        throw UpdaterError("the `pub_date` field of the updater response is not an RFC 3339 date-time: " +
                           *pub_date);

    // A null `platforms` counts as absent. Once the field has a value, a missing platform is an
    // error and the top-level `url` is not tried instead.
    auto platforms = feed.find("platforms");
    Entry entry = platforms != feed.end() && !platforms->is_null()
                      ? pick_platform_entry(*platforms, feed_keys)
                      : read_entry(feed);
    // Absent or null notes become an empty string, but notes of another type still throw here.
    return Release{std::move(*version), std::move(pub_date), optional_string(feed, "notes").value_or(""),
                   std::move(entry.url), std::move(entry.signature)};
}

} // namespace orvane::updater
