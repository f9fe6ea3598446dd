/*
 * Compares the pairing message as text, not as parsed JSON, so that key order and spacing are
 * fixed along with the escaping.
 */
#include "trainer_link/pairing_message.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PairingMessage, IsCompactCodeThenTypeWithJsonEscaping)
{
    struct Case {
        std::string code, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"4711", R"({"code":"4711","type":"auth"})"},
             {"", R"({"code":"","type":"auth"})"},
             {"a\"b", R"({"code":"a\"b","type":"auth"})"},
             {"back\\slash", R"({"code":"back\\slash","type":"auth"})"},
             {"line\nfeed\x01", R"({"code":"line\nfeed\u0001","type":"auth"})"},
             {"caf\xC3\xA9", "{\"code\":\"caf\xC3\xA9\",\"type\":\"auth\"}"},
         })
        EXPECT_EQ(pairing_message(c.code), c.expected) << c.code;
}

} // namespace
} // namespace orvane
