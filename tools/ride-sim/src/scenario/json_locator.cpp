/*
 * Walks raw JSON text along a JSON pointer and turns the byte where the value starts into a line
 * number. The pointer is split into tokens, and a cursor enters one object or array per token,
 * skipping the siblings before the wanted one. No tree is built: a lookup scans the text from its
 * start, and a step that cannot be taken yields nullopt.
 */
#include "scenario/json_locator.h"

#include <algorithm>
#include <deque>
#include <string>

namespace ridesim {
namespace {

// A forward-only walk over well-formed JSON text.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;

    void skipSpace()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }
    bool eat(char c)
    {
        skipSpace();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Takes the character after a backslash as it stands, so an escaped quote does not end the
    // string: "a\"b" reads as a"b.
    std::string readString()
    {
        std::string out;
        if (!eat('"'))
            return out;
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\' && i + 1 < s.size())
                ++i;
            out += s[i++];
        }
        ++i;
        return out;
    }
    // Recurses into nested objects and arrays, so their commas and brackets are not taken for
    // those of the enclosing value. A bare number or literal runs up to the next comma, closing
    // bracket or whitespace.
    void skipValue()
    {
        skipSpace();
        if (i >= s.size())
            return;
        if (s[i] == '"') {
            readString();
        } else if (s[i] == '{' || s[i] == '[') {
            char close = s[i] == '{' ? '}' : ']';
            ++i;
            if (eat(close))
                return;
            do {
                if (close == '}') {
                    readString();
                    eat(':');
                }
                skipValue();
            } while (eat(','));
            eat(close);
        } else {
            while (i < s.size() && std::string_view(",]} \n\r\t").find(s[i]) == std::string_view::npos)
                ++i;
        }
    }
};

} // namespace

int JsonLocator::lineAtOffset(std::size_t offset) const
{
    // The cursor can end past the text after an unclosed string, so the offset is clamped before
    // it is used as an iterator.
    offset = std::min(offset, text_.size());
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(offset), '\n'));
}

std::optional<int> JsonLocator::lineOf(const nlohmann::json::json_pointer& pointer) const
{
    std::deque<std::string> tokens;
    // A pointer gives up its tokens from the back, so pushing to the front restores the order from
    // the root: /route/points/3 becomes route, points, 3.
    for (auto p = pointer; !p.empty(); p.pop_back())
        tokens.push_front(p.back());

    Cursor c{text_};
    for (const auto& token : tokens) {
        c.skipSpace();
        if (c.i >= text_.size())
            return std::nullopt;
        if (text_[c.i] == '{') {
            ++c.i;
            bool found = false;
            while (!found) {
                c.skipSpace();
                if (c.i >= text_.size() || text_[c.i] != '"')
                    return std::nullopt;
                std::string key = c.readString();
                c.eat(':');
                if (key == token) {
                    found = true;
                } else {
                    c.skipValue();
                    if (!c.eat(','))
                        return std::nullopt;
                }
            }
        } else if (text_[c.i] == '[') {
            ++c.i;
            std::size_t index = 0;
            try {
                index = std::stoul(token);
            } catch (...) {
                return std::nullopt;
            }
            for (std::size_t k = 0; k < index; ++k) {
                c.skipValue();
                if (!c.eat(','))
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    c.skipSpace();
    return lineAtOffset(c.i);
}

} // namespace ridesim
