// The release feed and the texts in it, on any bytes the update endpoint could answer: only
// UpdaterError may come out, and versions keep a consistent order and print back as parsed.
#include "fuzz_check.h"
#include "text/semantic_version.h"
#include "updater/release_feed.h"
#include "updater/rfc3339.h"
#include "updater/updater_error.h"

#include <cstdint>
#include <string_view>

namespace {

using orvane::SemanticVersion;

void check_version(std::string_view text)
{
    auto version = SemanticVersion::parse(text);
    if (!version)
        return;
    auto printed = version->to_string();
    auto again = SemanticVersion::parse(printed);
    FUZZ_REQUIRE(again && *again == *version && again->to_string() == printed);
    FUZZ_REQUIRE(again->build == version->build && again->pre_release == version->pre_release);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        auto release = orvane::updater::parse_release_feed(text, {"linux-x86_64", "linux"});
        check_version(release.version.to_string());
    } catch (const orvane::updater::UpdaterError&) {
    }

    check_version(text);
    (void)orvane::updater::parse_rfc3339(text);

    // Two versions from the two halves: the order is antisymmetric and equality agrees with it.
    auto a = SemanticVersion::parse(text.substr(0, size / 2));
    auto b = SemanticVersion::parse(text.substr(size / 2));
    if (a && b) {
        auto ab = *a <=> *b, ba = *b <=> *a;
        FUZZ_REQUIRE((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
        FUZZ_REQUIRE((*a == *b) == (ab == 0));
    }
    return 0;
}
