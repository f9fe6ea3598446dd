/*
 * Runs lossy_utf8 over a table of inputs, checking that valid text passes unchanged and how many
 * replacement characters each kind of broken sequence yields.
 */
#include "text/lossy_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

class LossyUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(LossyUtf8, ReplacesEachInvalidSequence)
{
    EXPECT_EQ(lossy_utf8(GetParam().input), GetParam().expected);
}

const std::string fffd = "\xEF\xBF\xBD";

// The count depends on how far a sequence was valid. E2 82 is a proper beginning of a three-byte
// character, so the pair gives one replacement; after ED, A0 is already out of range, so ED, A0
// and 80 give one each.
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
