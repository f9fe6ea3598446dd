#include "oauth/sign_in_request.h"

#include "oauth/value_decoding.h"
#include "text/lossy_utf8.h"

#include <algorithm>

namespace orvane {
namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The `index`th whitespace-separated word of `line` (from 0), or nothing.
std::string_view word(std::string_view line, int index)
{
    std::size_t i = 0;
    for (int n = 0;; ++n) {
        while (i < line.size() && is_space(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !is_space(line[i]))
            ++i;
        if (start == i)
            return {};
        if (n == index)
            return line.substr(start, i - start);
    }
}

std::string_view query_of(std::string_view target)
{
    auto mark = target.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view rest = target.substr(mark + 1);
    return rest.substr(0, rest.find('?'));
}

// Takes the next line off `text` (up to a line feed, a trailing carriage return removed).
std::string_view next_line(std::string_view& text)
{
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Fills the tokens and the state of `request` from a query.
void read_query(std::string_view query, SignInRequest& request)
{
    SignInTokens& tokens = request.tokens;
    if (query.empty())
        return;
    for (;;) {
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        auto eq = piece.find('=');
        std::string_view key = piece.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
        if (key == "accessToken")
            tokens.access_token = decode_form_value(value);
        else if (key == "refreshToken")
            tokens.refresh_token = decode_form_value(value);
        else if (key == "email")
            tokens.email = decode_form_value(value);
        else if (key == "state")
            request.state = decode_form_value(value);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
}

} // namespace

SignInTokens parse_sign_in_request(std::string_view raw)
{
    return parse_sign_in_head(raw).tokens;
}

SignInRequest parse_sign_in_head(std::string_view raw)
{
    std::string text = lossy_utf8(raw);
    std::string_view rest(text);
    std::string_view line = next_line(rest);

    SignInRequest request;
    std::string_view target = word(line, 1);
    request.method = word(line, 0);
    request.path = target.substr(0, target.find('?'));
    read_query(query_of(target), request);

    int hosts = 0;
    while (!rest.empty()) {
        std::string_view header = next_line(rest);
        if (header.empty())
            break; // the end of the head
        auto colon = header.find(':');
        if (colon == std::string_view::npos || !equal_ignoring_case(header.substr(0, colon), "host"))
            continue;
        if (++hosts == 1)
            request.host = std::string(trim_blanks(header.substr(colon + 1)));
    }
    if (hosts != 1)
        request.host.reset();
    return request;
}

} // namespace orvane
