/*
 * Walks the text once from left to right with one index that digits() and expect() move forward,
 * then checks the ranges and converts to UTC. A mismatch gives an empty result, and the index must
 * end exactly at the end of the text, so trailing characters are refused.
 */
#include "updater/rfc3339.h"

namespace orvane::updater {
namespace {

// Reads exactly `width` digits at `at`, advancing it.
std::optional<int> digits(std::string_view s, std::size_t& at, std::size_t width)
{
    // Tested first so that the loop stays within the text; `at` moves only once the whole group
    // has passed.
    if (at + width > s.size())
        return std::nullopt;
    int n = 0;
    for (std::size_t i = 0; i < width; ++i) {
        char c = s[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    at += width;
    return n;
}

bool expect(std::string_view s, std::size_t& at, char c)
{
    if (at >= s.size() || s[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

std::optional<std::chrono::sys_seconds> parse_rfc3339(std::string_view s)
{
    using namespace std::chrono;
    std::size_t at = 0;
    auto y = digits(s, at, 4);
    if (!y || !expect(s, at, '-'))
        return std::nullopt;
    auto mo = digits(s, at, 2);
    if (!mo || !expect(s, at, '-'))
        return std::nullopt;
    auto d = digits(s, at, 2);
    if (!d || at >= s.size() || (s[at] != 'T' && s[at] != 't'))
        return std::nullopt;
    ++at;
    auto h = digits(s, at, 2);
    if (!h || !expect(s, at, ':'))
        return std::nullopt;
    auto mi = digits(s, at, 2);
    if (!mi || !expect(s, at, ':'))
        return std::nullopt;
    auto sec = digits(s, at, 2);
    if (!sec)
        return std::nullopt;
    // The fraction is skipped, not rounded: "00.9" stays at second 0. A dot without a digit after
    // it is refused.
    if (at < s.size() && s[at] == '.') {
        std::size_t start = ++at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            ++at;
        if (at == start)
            return std::nullopt;
    }
    // The zone is mandatory, and this test also guards the read of s[at] below.
    if (at >= s.size())
        return std::nullopt;

    minutes offset{0};
    if (s[at] == 'Z' || s[at] == 'z') {
        ++at;
    } else if (s[at] == '+' || s[at] == '-') {
        int sign = s[at++] == '-' ? -1 : 1;
        auto oh = digits(s, at, 2);
        if (!oh || !expect(s, at, ':'))
            return std::nullopt;
        auto om = digits(s, at, 2);
        if (!om || *oh > 23 || *om > 59)
            return std::nullopt;
        // The sign covers hours and minutes alike: "-05:30" gives -330 minutes, not -270.
        offset = sign * (hours(*oh) + minutes(*om));
    } else {
        return std::nullopt;
    }
    if (at != s.size())
        return std::nullopt;

    // ok() turns down month 13 or 2023-02-29 before sys_days converts the date.
    year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    // Seconds may be 60 on a leap second; the instant then rolls into the next minute.
    if (!date.ok() || *h > 23 || *mi > 59 || *sec > 60)
        return std::nullopt;
    // Local time minus its offset is UTC: 14:30:00 at +02:00 becomes 12:30:00, and 23:59:60Z
    // becomes 00:00:00 of the next day.
    return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*sec) - offset;
}

} // namespace orvane::updater
