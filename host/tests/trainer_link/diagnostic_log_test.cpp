#include "trainer_link/diagnostic_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// A page may hand the link any text as its address; the log line it lands in stays one line.
TEST(DiagnosticLog, ControlCharactersCannotStartALineOfTheirOwn)
{
    struct Case {
        std::string line, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"[connect_ws] invoked ip=10.0.0.2 port=8080", "[connect_ws] invoked ip=10.0.0.2 port=8080"},
             {"[connect_ws] invoked ip=x\n[updater] installed",
              "[connect_ws] invoked ip=x?[updater] installed"},
             {"a\rb\tc\x1b[2Jd\x7f", "a?b?c?[2Jd?"},
             {"caf\xC3\xA9 \xE2\x80\x94", "caf\xC3\xA9 \xE2\x80\x94"},
             {"", ""},
         })
        EXPECT_EQ(one_line(c.line), c.expected) << c.line;
}

} // namespace
} // namespace orvane
