#include "commands/service_commands.h"

#include "support/recording_emitter.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(StartOauthLoopback, AnswersWithAPortNumberEachTime)
{
    Runtime runtime{1};
    testing::RecordingEmitter emitter;
    CommandTable table;
    HostState state;
    add_service_commands(table, state, runtime, emitter);

    auto first = table.dispatch("start_oauth_loopback", Json::object());
    auto second = table.dispatch("start_oauth_loopback", {{"ignored", true}});
    ASSERT_TRUE(std::holds_alternative<Json>(first));
    ASSERT_TRUE(std::holds_alternative<Json>(second));
    EXPECT_TRUE(std::get<Json>(first).is_number_unsigned());
    EXPECT_GT(std::get<Json>(first).get<unsigned>(), 0u);
    EXPECT_NE(std::get<Json>(first), std::get<Json>(second));
}

} // namespace
} // namespace orvane
