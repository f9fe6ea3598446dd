/*
 * Checks decode_form_value against a table: plus signs become spaces, percent escapes become
 * bytes, and broken escapes stay as they are.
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

// In %%41 the first percent sign starts no valid escape and is kept, then %41 gives A. The "byte"
// literal stands apart because its b would otherwise be read as another hex digit.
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

} // namespace
} // namespace orvane
