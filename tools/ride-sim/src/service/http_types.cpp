/*
 * Helpers behind the service's HTTP types: lookups on a request, JSON response builders, and text
 * encoding for URLs and HTML. The query lookup walks the raw target and decodes each name and
 * value through percentDecode, while the bearer lookup builds on the header lookup. Lookups report
 * absence as nullopt, so a caller can tell a missing parameter from an empty one.
 */
#include "service/http_types.h"

#include <cctype>

namespace ridesim {
namespace {

// Gives -1 for a non-hex character, which lets percentDecode test both digits before combining
// them; 'b' and 'B' both give 11.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The first matching name wins. Splitting on '&' and '=' happens before decoding, so an encoded
// %26 or %3D inside a value does not cut it short.
std::optional<std::string> HttpRequest::query(std::string_view key) const
{
    auto mark = target.find('?');
    if (mark == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(target).substr(mark + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        auto eq = piece.find('=');
        // A name without '=' counts as present with an empty value: for "?a&b=1", "a" gives "" and
        // "b" gives "1".
        if (percentDecode(piece.substr(0, eq)) == key)
            return eq == std::string_view::npos ? std::string() : percentDecode(piece.substr(eq + 1));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string> HttpRequest::header(const std::string& lowerName) const
{
    auto found = headers.find(lowerName);
    if (found == headers.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> HttpRequest::bearerToken() const
{
    auto value = header("authorization");
    // The prefix "Bearer " is 7 characters long and matched case-sensitively; a header holding
    // just the prefix counts as no token.
    if (!value || !value->starts_with("Bearer ") || value->size() == 7)
        return std::nullopt;
    return value->substr(7);
}

HttpResponse HttpResponse::json(int status, const nlohmann::json& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body.dump();
    return response;
}

HttpResponse HttpResponse::error(int status, const std::string& message)
{
    return json(status, {{"error", message}});
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Form encoding writes a space as '+', so a literal plus must arrive as %2B.
        if (text[k] == '+') {
            out += ' ';
        } else if (text[k] == '%' && k + 2 < text.size() && hexValue(text[k + 1]) >= 0 &&
                   hexValue(text[k + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[k + 1]) * 16 + hexValue(text[k + 2]));
            k += 2;
        } else {
            out += text[k];
        }
    }
    return out;
}

std::string percentEncode(std::string_view text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values, and the shift must
    // give an index from 0 to 15. For '@' (0x40) the digits are 4 and 0, giving "%40".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string htmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace ridesim
