/*
 * Runs ShellEventEmitter against a fake shell that queues posted work until run_posted drains it.
 * Each test emits first, then drains, then compares shell.log, which records what reached a
 * window. Nothing may show up in the log before the drain, and events for a window that does not
 * exist leave no entry at all.
 */
#include "bridge/shell_event_emitter.h"

#include "platform/fake/fake_shell.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(ShellEventEmitter, DeliversOnTheMainLoopNotInTheCaller)
{
    FakeShell shell;
    shell.create_window({.label = "settings"});
    // Empty the log so that the comparisons below see nothing but the emitted events.
    shell.log.clear();
    ShellEventEmitter emitter(shell);

    emitter.emit_to("settings", "poll-tick", nullptr);
    emitter.emit_text_to("settings", "ws-message", R"({ "unread" : true })");
    EXPECT_TRUE(shell.log.empty()) << "delivery must wait for the main loop";
    EXPECT_EQ(shell.run_posted(), 2u);
    EXPECT_EQ(shell.log, (std::vector<std::string>{"emit settings poll-tick null",
                                                   R"(emit text settings ws-message { "unread" : true })"}));
}

TEST(ShellEventEmitter, KeepsEveryEventFromManyThreadsInEachThreadsOrder)
{
    FakeShell shell;
    shell.create_window({.label = "settings"});
    shell.log.clear();
    ShellEventEmitter emitter(shell);

    constexpr int threads = 4, events = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < events; ++i)
                emitter.emit_to("settings", "ws-message", {{"t", t}, {"i", i}});
        });
    for (auto& s : senders)
        s.join();
    // Every sender has been joined by now, so all 4 * 200 = 800 events are queued before the
    // drain.
    EXPECT_EQ(shell.run_posted(), static_cast<std::size_t>(threads * events));

    // next[t] is the index expected next from thread t; threads may interleave freely, but each
    // one's own events must count up without a gap.
    std::vector<int> next(threads, 0);
    for (const auto& line : shell.log) {
        // The label and event name in front hold no brace, so the first one starts the JSON
        // payload.
        auto payload = nlohmann::json::parse(line.substr(line.find('{')));
        int t = payload["t"];
        EXPECT_EQ(payload["i"].get<int>(), next[t]++);
    }
    EXPECT_EQ(next, std::vector<int>(threads, events));
}

TEST(ShellEventEmitter, EventsForAMissingWindowReachNoOne)
{
    FakeShell shell;
    ShellEventEmitter emitter(shell);
    emitter.emit_to("hud", "hud-visibility-toggle", {{"group", "power"}, {"visible", false}});
    shell.run_posted();
    EXPECT_TRUE(shell.log.empty());
}

} // namespace
} // namespace orvane
