/*
 * Turns the raw bytes of a request into three decoded values in a single pass. The bytes are made
 * valid UTF-8 first, then the first line is cut out, its second word is taken as the target, and
 * the query in that target is split at "&" and "=". The intermediate views point into the local
 * string `text`, and only decoded copies leave the function.
 */
#include "oauth/sign_in_request.h"

#include "oauth/value_decoding.h"

namespace orvane {
namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The second whitespace-separated word of `line`, or nothing.
std::string_view second_word(std::string_view line)
{
    std::size_t i = 0;
    for (int word = 0;; ++word) {
        while (i < line.size() && is_space(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !is_space(line[i]))
            ++i;
        // The line ended before a second word: "GET" alone gives an empty view, and the parse then
        // returns empty tokens.
        if (start == i)
            return {};
        if (word == 1)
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

} // namespace

SignInTokens parse_sign_in_request(std::string_view raw)
{
    std::string text = lossy_utf8(raw);
    std::string_view line(text);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);

    SignInTokens tokens;
    std::string_view query = query_of(second_word(line));
    if (query.empty())
        return tokens;
    for (;;) {
        // Splitting comes before decoding, so an escaped separator stays inside its value:
        // "email=a%26b&x=1" gives the email "a&b".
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
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return tokens;
}

} // namespace orvane
