/*
 * Checks the two decoding steps for query values with tables of inputs and expected bytes:
 * decode_form_value resolves plus signs and percent escapes, and lossy_utf8 replaces bytes that
 * are not valid UTF-8. The form decoder's result is valid UTF-8 too, as its %FF row shows.
 */
#include "oauth/value_decoding.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

class FormValue : public ::testing::TestWithParam<Case> {};

TEST_P(FormValue, DecodesLikeAForm)
{
    EXPECT_EQ(decode_form_value(GetParam().input), GetParam().expected);
}

// An escape without two hex digits stays as it is, and decoding resumes right after its percent
// sign, so %%41 gives %A. The %00 row passes a length because a plain C string would end at the
// zero byte. The literal after \xBD is split, since the b of "byte" would otherwise count as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(Table, FormValue,
                         ::testing::Values(Case{"rider%40example.com", "rider@example.com"},
                                           Case{"a+b", "a b"}, Case{"a%2Bb", "a+b"}, Case{"%2b%2F", "+/"},
                                           Case{"tail%", "tail%"}, Case{"tail%4", "tail%4"},
                                           Case{"%zz", "%zz"}, Case{"%4g1", "%4g1"}, Case{"%%41", "%A"},
                                           Case{"%00x", std::string("\0x", 2)},
                                           Case{"caf%C3%A9", "caf\xC3\xA9"},
                                           Case{"bad%FFbyte", "bad\xEF\xBF\xBD"
                                                              "byte"},
                                           Case{"", ""}));

class LossyUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(LossyUtf8, ReplacesEachInvalidSequence)
{
    EXPECT_EQ(lossy_utf8(GetParam().input), GetParam().expected);
}

// The UTF-8 form of U+FFFD, the replacement character.
const std::string fffd = "\xEF\xBF\xBD";

// One replacement covers the longest start of a sequence that could still have become valid, so E2
// 82 before z gives one. In ED A0 80 the A0 may not follow ED, so each of the three bytes is
// replaced by itself.
INSTANTIATE_TEST_SUITE_P(Table, LossyUtf8,
                         ::testing::Values(Case{"plain", "plain"},
                                           Case{"\xE2\x82\xAC \xF0\x9F\x9A\xB4",
                                                "\xE2\x82\xAC \xF0\x9F\x9A\xB4"}, // valid 3 and 4 bytes
                                           Case{"a\x80z", "a" + fffd + "z"},      // stray continuation
                                           Case{"\xC0\xAF", fffd + fffd},         // overlong lead
                                           Case{"\xE2\x82z", fffd + "z"}, // truncated: one replacement
                                           Case{"\xED\xA0\x80", fffd + fffd + fffd}, // surrogate
                                           Case{"\xF4\x90\x80\x80",
                                                fffd + fffd + fffd + fffd},         // above U+10FFFF
                                           Case{"end\xF0\x9F\x9A", "end" + fffd})); // cut at the end

} // namespace
} // namespace orvane
