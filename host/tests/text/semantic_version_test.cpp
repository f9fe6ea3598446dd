/*
 * Checks that SemanticVersion splits text into its parts, rejects malformed text and compares by
 * precedence. The comparison tests parse their operands through one helper, so text that
 * unexpectedly fails to parse is reported there too.
 */
#include "text/semantic_version.h"

#include <gtest/gtest.h>

#include <string>

using orvane::SemanticVersion;

namespace {

// A failed parse is recorded but does not stop the test; the default version stands in so that the
// caller still has a value to compare.
SemanticVersion v(const std::string& text)
{
    auto parsed = SemanticVersion::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(SemanticVersion{});
}

} // namespace

TEST(SemanticVersion, ReadsPartsAndIgnoresLeadingVs)
{
    auto version = v("vv1.22.333-beta.4+build.7");
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 22u);
    EXPECT_EQ(version.patch, 333u);
    EXPECT_EQ(version.pre_release, (std::vector<std::string>{"beta", "4"}));
    EXPECT_EQ(version.build, "build.7");
    EXPECT_EQ(version.to_string(), "1.22.333-beta.4+build.7");
}

TEST(SemanticVersion, RefusesMalformedText)
{
    // Among the less obvious rows, numeric parts may not have leading zeros, even in a pre-release
    // ("01"), the twenty-digit major exceeds 64 bits, and only a lower-case v is skipped as a
    // prefix.
    for (const char* text : {"", "v", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-",
                             "1.2.3-beta..1", "1.2.3-01", "1.2.3+", "1.2.3-be_ta", " 1.2.3", "1.2.3 ",
                             "x1.2.3", "1.-2.3", "99999999999999999999.0.0", "V1.2.3"})
        EXPECT_FALSE(SemanticVersion::parse(text)) << '"' << text << '"';
}

// Each row: lower < higher by semantic-version precedence.
TEST(SemanticVersion, OrdersByPrecedence)
{
    const std::pair<const char*, const char*> ordered[] = {
        {"0.4.101", "0.4.102"},
        {"0.4.101", "0.5.0"},
        {"0.4.101", "1.0.0"},
        {"0.4.9", "0.4.10"}, // numeric, not textual
        {"1.0.0-alpha", "1.0.0"},
        {"1.0.0-alpha", "1.0.0-alpha.1"},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta"}, // numeric identifiers sort first
        {"1.0.0-alpha.beta", "1.0.0-beta"},
        {"1.0.0-beta.2", "1.0.0-beta.11"},
        {"1.0.0-beta.11", "1.0.0-rc.1"},
        {"1.0.0-rc.1", "1.0.0"},
        {"0.4.101", "0.4.102-rc.1"},
    };
    for (const auto& [lower, higher] : ordered) {
        // Both directions are checked, so an ordering that called the two equal, or each less than
        // the other, would fail.
        EXPECT_LT(v(lower), v(higher)) << lower << " < " << higher;
        EXPECT_GT(v(higher), v(lower)) << higher << " > " << lower;
    }
}

TEST(SemanticVersion, IgnoresBuildMetadataAndLeadingVInComparison)
{
    // Build metadata is kept by parsing, yet two versions that differ only there must compare
    // equal.
    EXPECT_EQ(v("1.2.3+a"), v("1.2.3+b"));
    EXPECT_EQ(v("v1.2.3"), v("1.2.3"));
    EXPECT_EQ(v("1.2.3-rc.1+x"), v("1.2.3-rc.1"));
}
