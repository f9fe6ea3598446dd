#pragma once

#include "core/command_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace orvane {

// So that a failed comparison shows the error's text.
inline void PrintTo(const BridgeError& error, std::ostream* out)
{
    *out << "BridgeError{" << error.message << "}";
}

namespace testing {

// Calls `command` through `registry` from `window` and returns its answer, which must come
// before the call returns.
inline BridgeAnswer answer_now(const CommandRegistry& registry, std::string command,
                               Json args = Json::object(), std::string window = "settings")
{
    std::optional<BridgeAnswer> answer;
    int answers = 0;
    registry.dispatch(BridgeCall{std::move(window), command, std::move(args)}, [&](BridgeAnswer a) {
        answer = std::move(a);
        ++answers;
    });
    EXPECT_LE(answers, 1) << command;
    if (!answer) {
        ADD_FAILURE() << command << " did not answer at once";
        return BridgeError{"<no answer>"};
    }
    return *answer;
}

} // namespace testing
} // namespace orvane
