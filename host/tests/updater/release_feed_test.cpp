/*
 * Covers the path from an endpoint address to a chosen release: filling in the address markers,
 * naming the platform, picking the matching entry of the feed and reading its date. The feed tests
 * pass JSON text straight to parse_release_feed with an explicit list of keys, so they need no
 * network. Refusals are compared by their full message, which makes the wording part of what these
 * tests fix.
 */
#include "updater/endpoint_url.h"
#include "updater/platform_target.h"
#include "updater/release_feed.h"
#include "updater/rfc3339.h"
#include "updater/updater_error.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace orvane::updater;

namespace {

// A fixed key instead of the one for the current build, so the feed tests give the same result on
// every platform.
const std::vector<std::string> linux_keys{"linux-x86_64"};

// Returns "no error" when parsing succeeds, so a body that is wrongly accepted shows up as a plain
// text mismatch.
std::string error_of(std::string_view body, const std::vector<std::string>& keys = linux_keys)
{
    try {
        parse_release_feed(body, keys);
    } catch (const UpdaterError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(ReleaseFeed, ReadsThePlatformsForm)
{
    // The entry for the other platform comes first, so taking the first entry instead of the
    // matching one would fail.
    auto release = parse_release_feed(R"({
        "version": "v0.5.0", "notes": "Faster HUD", "pub_date": "2024-05-01T12:30:00Z",
        "platforms": {
            "darwin-x86_64": {"url": "https://x/mac.tar.gz", "signature": "MAC"},
            "linux-x86_64": {"url": "https://x/linux.tar.gz", "signature": "LINUX"}
        }})",
                                      linux_keys);
    EXPECT_EQ(release.version.to_string(), "0.5.0");
    EXPECT_EQ(release.notes, "Faster HUD");
    EXPECT_EQ(release.pub_date, "2024-05-01T12:30:00Z");
    EXPECT_EQ(release.download_url, "https://x/linux.tar.gz");
    EXPECT_EQ(release.signature, "LINUX");
}

TEST(ReleaseFeed, ReadsTheTopLevelFormWithOptionalFieldsAbsentOrNull)
{
    // Without a `platforms` object the top-level url and signature apply, whatever the keys are. A
    // null `notes` reads as empty text, while an absent `pub_date` stays unset.
    auto release = parse_release_feed(
        R"({"version": "0.5.0", "notes": null, "url": "https://x/all.tar.gz", "signature": "ALL"})",
        linux_keys);
    EXPECT_EQ(release.download_url, "https://x/all.tar.gz");
    EXPECT_EQ(release.signature, "ALL");
    EXPECT_EQ(release.notes, "");
    EXPECT_FALSE(release.pub_date);
}

TEST(ReleaseFeed, PrefersTheInstallerKindKeyThenThePlainKey)
{
    // A non-empty third part adds a longer key in front of the plain one; the order of this list
    // is the order of preference.
    const std::vector<std::string> keys = PlatformTarget{"darwin", "x86_64", "app"}.feed_keys();
    ASSERT_EQ(keys, (std::vector<std::string>{"darwin-x86_64-app", "darwin-x86_64"}));

    // The plain entry is written first in the body, so the result shows that the order of the keys
    // decides, not the order of the text.
    auto both = parse_release_feed(R"({"version": "1.0.0", "platforms": {
        "darwin-x86_64": {"url": "plain", "signature": "s"},
        "darwin-x86_64-app": {"url": "app", "signature": "s"}}})",
                                   keys);
    EXPECT_EQ(both.download_url, "app");

    // An incomplete first entry is passed over for a complete second one.
    auto fallback = parse_release_feed(R"({"version": "1.0.0", "platforms": {
        "darwin-x86_64-app": {"url": "app"},
        "darwin-x86_64": {"url": "plain", "signature": "s"}}})",
                                       keys);
    EXPECT_EQ(fallback.download_url, "plain");
}

TEST(ReleaseFeed, RefusesBodiesThatDoNotMatch)
{
    // Each body has a single fault, so exactly one message fits. An entry that exists but is
    // incomplete is reported by its missing field, while a missing entry is reported by the
    // platform key that was looked for.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "the updater response is not a JSON object"},
        {"[1, 2]", "the updater response is not a JSON object"},
        {R"({"url": "u", "signature": "s"})", "the `version` field was not set on the updater response"},
        {R"({"version": 5, "url": "u", "signature": "s"})",
         "the `version` field of the updater response is not a string"},
        {R"({"version": "five", "url": "u", "signature": "s"})",
         "the `version` field of the updater response is not a semantic version: five"},
        {R"({"version": "1.0.0", "signature": "s"})", "the `url` field was not set on the updater response"},
        {R"({"version": "1.0.0", "url": "u"})", "the `signature` field was not set on the updater response"},
        {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"signature": "s"}}})",
         "the `url` field was not set on the updater response"},
        {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "u"}}})",
         "the `signature` field was not set on the updater response"},
        {R"({"version": "1.0.0", "platforms": {"darwin-x86_64": {"url": "u", "signature": "s"}}})",
         "the platform `linux-x86_64` was not found on the response `platforms` object"},
        {R"({"version": "1.0.0", "platforms": []})",
         "the `platforms` field of the updater response is not an object"},
        {R"({"version": "1.0.0", "pub_date": "yesterday", "url": "u", "signature": "s"})",
         "the `pub_date` field of the updater response is not an RFC 3339 date-time: yesterday"},
        {R"({"version": "1.0.0", "notes": 7, "url": "u", "signature": "s"})",
         "the `notes` field of the updater response is not a string"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_EQ(error_of(body), message) << body;
}

TEST(Rfc3339, ReadsValidDateTimesAsUtcInstants)
{
    using namespace std::chrono;
    // The first four texts name this same instant: 14:00 at +02:00 is 12:00 UTC, and 09:30 at
    // -02:30 is 12:00 UTC as well, with the fraction of a second dropped. The leap second 23:59:60
    // counts as the following midnight, here the start of 2017.
    const sys_seconds noon = sys_days(2024y / May / 1) + 12h;
    const std::pair<const char*, sys_seconds> cases[] = {
        {"2024-05-01T12:00:00Z", noon},
        {"2024-05-01t12:00:00z", noon},
        {"2024-05-01T14:00:00+02:00", noon},
        {"2024-05-01T09:30:00.123456-02:30", noon},
        {"2024-02-29T00:00:00Z", sys_days(2024y / February / 29)},
        {"2016-12-31T23:59:60Z", sys_days(2017y / January / 1)},
    };
    for (const auto& [text, instant] : cases)
        EXPECT_EQ(parse_rfc3339(text), instant) << text;
}

TEST(Rfc3339, RefusesMalformedDateTimes)
{
    // Besides wrong shapes, these hold values out of range: February 29 in a year that is not a
    // leap year, month 13, hour 24, minute 60 and an offset of 24 hours. A decimal point needs
    // digits after it, an offset needs its colon, and trailing space is refused.
    for (const char* text :
         {"", "2024-05-01", "2024-05-01T12:00:00", "2024-05-01 12:00:00Z", "2024-5-01T12:00:00Z",
          "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T12:60:00Z",
          "2024-05-01T12:00:00.Z", "2024-05-01T12:00:00+0200", "2024-05-01T12:00:00Z ",
          "2024-05-01T12:00:00+24:00"})
        EXPECT_FALSE(parse_rfc3339(text)) << text;
}

TEST(PlatformTarget, KeysOfThisBuildAndTheReferencePlatform)
{
    auto here = PlatformTarget::current();
#if defined(__linux__) && defined(__x86_64__)
    // Checked only where the expected name is known; the checks below hold on every platform.
    EXPECT_EQ(here.key(), "linux-x86_64");
#endif
    // The current build has no installer kind, so its only feed key is the plain one.
    EXPECT_EQ(here.feed_keys(), std::vector<std::string>{here.key()});
    EXPECT_EQ((PlatformTarget{"darwin", "x86_64", ""}).key(), "darwin-x86_64");
}

TEST(EndpointUrl, FillsEveryMarkerInBothForms)
{
    PlatformTarget target{"linux", "x86_64", "tar"};
    // {{target}} becomes the joined key "linux-x86_64", not just the system name. Braces written
    // as %7B and %7D work in either letter case. Unknown names and a marker without its closing
    // braces stay in the address unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example/desktop/releases/latest.json",
         "https://api.example/desktop/releases/latest.json"},
        {"https://h/{{target}}/{{arch}}/{{current_version}}?k={{bundle_type}}",
         "https://h/linux-x86_64/x86_64/0.4.101-rc.1?k=tar"},
        {"https://h/%7B%7Btarget%7D%7D/%7b%7bcurrent_version%7d%7d", "https://h/linux-x86_64/0.4.101-rc.1"},
        {"https://h/{{unknown}}/{{target", "https://h/{{unknown}}/{{target"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(endpoint_url(in, "0.4.101-rc.1", target), out) << in;
    // Filled-in values are percent-encoded: '+' becomes %2B and the space %20, while the dots and
    // the hyphen of "0.4.101-rc.1" above pass through as they are.
    EXPECT_EQ(endpoint_url("https://h/{{current_version}}", "1.0.0+a b", target), "https://h/1.0.0%2Ba%20b");
}
