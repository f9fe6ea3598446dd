// The sign-in receiver's request reading (the HTTP parser's head, then what the receiver judges),
// its check and value decoding, on any bytes a local process could send: no crash, everything
// handed to the page is valid UTF-8, and nothing without both tokens and the right state (or none)
// is taken.
#include "fuzz_check.h"
#include "oauth/sign_in_check.h"
#include "oauth/sign_in_request.h"
#include "oauth/value_decoding.h"
#include "text/lossy_utf8.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <glib.h>

#include <cstdint>
#include <string_view>

namespace {

bool valid_utf8(std::string_view text)
{
    // GLib is the independent judge; it refuses NUL bytes, which are valid UTF-8.
    if (text.find('\0') != std::string_view::npos)
        return orvane::lossy_utf8(text) == text;
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view raw(reinterpret_cast<const char*>(data), size);

    namespace http = boost::beast::http;
    http::request_parser<http::empty_body> parser;
    parser.header_limit(8192);
    boost::system::error_code ec;
    parser.put(boost::asio::buffer(raw.data(), raw.size()), ec);
    if (!ec && parser.is_header_done()) {
        const auto head = orvane::sign_in_request_of(parser.get());
        const auto& tokens = head.tokens;
        FUZZ_REQUIRE(valid_utf8(tokens.access_token));
        FUZZ_REQUIRE(valid_utf8(tokens.refresh_token));
        FUZZ_REQUIRE(valid_utf8(tokens.email));
        FUZZ_REQUIRE(!head.state || valid_utf8(*head.state));
        // Only a request with both tokens and no foreign state is ever taken.
        if (orvane::judge_sign_in_request(head, 4321, "q7Vd0_5ZQm-3yJ8c1xKf2A") ==
            orvane::SignInVerdict::accepted)
            FUZZ_REQUIRE(tokens.complete() && (!head.state || *head.state == "q7Vd0_5ZQm-3yJ8c1xKf2A"));
    }

    std::string text = orvane::lossy_utf8(raw);
    FUZZ_REQUIRE(valid_utf8(text));
    // Valid text passes unchanged, so a second pass changes nothing.
    FUZZ_REQUIRE((text == raw) == valid_utf8(raw));
    FUZZ_REQUIRE(orvane::lossy_utf8(text) == text);

    std::string value = orvane::decode_form_value(raw);
    FUZZ_REQUIRE(valid_utf8(value));
    FUZZ_REQUIRE(value.size() <= 3 * raw.size()); // at worst one U+FFFD per input byte
    return 0;
}
