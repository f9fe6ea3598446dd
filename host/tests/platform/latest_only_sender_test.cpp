/*
 * Drives LatestOnlySender with a page whose completion callbacks the test holds back, so that it
 * decides when a message counts as delivered. While one message is on its way, newer offers
 * replace each other and only the last is sent afterwards. The final test uses a page that
 * completes inside the send call itself.
 */
#include "platform/latest_only_sender.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A page that takes messages in only when the test says so.
struct SlowPage {
    std::vector<std::string> received;
    std::vector<std::function<void()>> unfinished;

    LatestOnlySender::Send send()
    {
        // The callback keeps a pointer to this page, so the page is declared before the sender and
        // outlives it.
        return [this](const std::string& message, std::function<void()> done) {
            received.push_back(message);
            unfinished.push_back(std::move(done));
        };
    }

    void finish_oldest()
    {
        // Taken out of the list before it is called, because done() can send the waiting message
        // at once and so append to the same list. The list must not be empty here.
        auto done = std::move(unfinished.front());
        unfinished.erase(unfinished.begin());
        done();
    }
};

TEST(LatestOnlySender, SendsAtOnceWhenNothingIsOnItsWay)
{
    SlowPage page;
    LatestOnlySender sender(page.send());
    sender.offer("a");
    EXPECT_EQ(page.received, std::vector<std::string>{"a"});
    EXPECT_TRUE(sender.in_flight());
    page.finish_oldest();
    EXPECT_FALSE(sender.in_flight());
    sender.offer("b");
    EXPECT_EQ(page.received, (std::vector<std::string>{"a", "b"}));
}

TEST(LatestOnlySender, KeepsOnlyTheNewestWhileOneIsOnItsWayAndSendsItNext)
{
    SlowPage page;
    LatestOnlySender sender(page.send());
    sender.offer("1");
    for (const char* m : {"2", "3", "4"})
        sender.offer(m);
    EXPECT_EQ(page.received, std::vector<std::string>{"1"}) << "nothing more while the first is on its way";

    page.finish_oldest();
    EXPECT_EQ(page.received, (std::vector<std::string>{"1", "4"}))
        << "the newest follows, the superseded never";
    EXPECT_TRUE(sender.in_flight());

    page.finish_oldest();
    EXPECT_FALSE(sender.in_flight());
    EXPECT_EQ(page.received.size(), 2u) << "nothing is sent twice";
}

TEST(LatestOnlySender, APageThatAnswersAtOnceGetsEveryMessage)
{
    std::vector<std::string> received;
    // Here done() runs before offer() has returned, so the sender must already be free again for
    // the next message.
    LatestOnlySender sender([&](const std::string& m, std::function<void()> done) {
        received.push_back(m);
        done();
    });
    for (const char* m : {"a", "b", "c"})
        sender.offer(m);
    EXPECT_EQ(received, (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
} // namespace orvane
