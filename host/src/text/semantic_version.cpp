/*
 * Parses, prints and orders semantic versions. Parsing cuts the text from the right, first the
 * build, then the pre-release, and leaves a core that must be three numbers. Malformed input at
 * any stage yields nothing rather than a partial version. Comparison relies on the numeric
 * identifiers having no leading zeros, which parsing enforces.
 */
#include "text/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace orvane {
namespace {

bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// A numeric part: digits only, no leading zero, fits 64 bits.
std::optional<std::uint64_t> numeric(std::string_view s)
{
    if (!all_digits(s) || (s.size() > 1 && s[0] == '0'))
        return std::nullopt;
    // from_chars reports a value past 64 bits as an error, so 18446744073709551615 passes and
    // 18446744073709551616 is refused.
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return n;
}

// Empty fields are kept, so "1..2" gives "1", "" and "2", and the callers' checks can refuse the
// empty one. The parts are views into the text of `s` and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// Comparing digits by length and then as text avoids conversion: "9" sorts before "10" because it
// is shorter, and "10" before "12" by its characters.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b)
{
    bool a_num = all_digits(a), b_num = all_digits(b);
    if (a_num && b_num) // no leading zeros, so a longer number is a larger one
        return a.size() != b.size() ? a.size() <=> b.size() : a.compare(b) <=> 0;
    if (a_num != b_num)
        return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text)
{
    while (!text.empty() && text.front() == 'v')
        text.remove_prefix(1);

    SemanticVersion v;
    // The build goes first because it may itself contain '-': in "1.2.3+a-b" that dash must not
    // start a pre-release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        auto build = text.substr(plus + 1);
        for (auto id : split(build, '.'))
            if (!identifier_chars(id))
                return std::nullopt;
        v.build = std::string(build);
        text = text.substr(0, plus);
    }
    // Only the first dash separates, so "1.0.0-rc-1" has the single identifier "rc-1".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        for (auto id : split(text.substr(dash + 1), '.')) {
            // An identifier made only of digits must also pass numeric(): "01" is refused while
            // "0a" is allowed.
            if (!identifier_chars(id) || (all_digits(id) && !numeric(id)))
                return std::nullopt;
            v.pre_release.emplace_back(id);
        }
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3)
        return std::nullopt;
    auto major = numeric(core[0]), minor = numeric(core[1]), patch = numeric(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

std::string SemanticVersion::to_string() const
{
    std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i)
        s += (i == 0 ? "-" : ".") + pre_release[i];
    if (!build.empty())
        s += "+" + build;
    return s;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const
{
    if (auto c = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); c != 0)
        return c;
    // False orders before true, so the side with a pre-release is the lesser; two releases compare
    // equal here.
    if (pre_release.empty() || other.pre_release.empty())
        return pre_release.empty() <=> other.pre_release.empty(); // a release outranks its pre-releases
    auto n = std::min(pre_release.size(), other.pre_release.size());
    for (std::size_t i = 0; i < n; ++i)
        if (auto c = compare_identifier(pre_release[i], other.pre_release[i]); c != 0)
            return c;
    // With all shared identifiers equal, the longer list wins: 1.0.0-beta sorts before
    // 1.0.0-beta.1.
    return pre_release.size() <=> other.pre_release.size();
}

} // namespace orvane
