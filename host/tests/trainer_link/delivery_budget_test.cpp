/*
 * Replays short sequences of admitted and taken messages against a DeliveryBudget and checks each
 * admission. The steps of a case share one budget, so each result depends on the steps before it.
 */
#include "trainer_link/delivery_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

TEST(DeliveryBudget, AdmitsWhileThePageHasCaughtUpOrTheWaitingLeaveRoom)
{
    struct Step {
        enum { admit, take } what;
        std::size_t bytes;
        bool admitted; // for admit
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"up to three messages",
         {{Step::admit, 1, true}, {Step::admit, 1, true}, {Step::admit, 1, true}, {Step::admit, 1, false}}},
        {"up to 100 bytes", {{Step::admit, 60, true}, {Step::admit, 40, true}, {Step::admit, 1, false}}},
        {"a taken message makes room",
         {{Step::admit, 60, true},
          {Step::admit, 41, false},
          {Step::take, 60, true},
          {Step::admit, 41, true}}},
        {"one message of any size when caught up",
         {{Step::admit, 500, true},
          {Step::admit, 1, false},
          {Step::take, 500, true},
          {Step::admit, 1, true}}},
        {"taken more often than admitted stays at zero",
         {{Step::take, 5, true}, {Step::admit, 100, true}, {Step::admit, 1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three messages or 100 bytes may wait. With 60 waiting, 41 more would make 101 and is
        // refused; once the 60 are taken, 41 fits. With nothing waiting even 500 is admitted. A
        // surplus take must not leave credit, or the last case would admit 101 bytes.
        DeliveryBudget budget(3, 100);
        int n = 0;
        for (const auto& step : c.steps) {
            SCOPED_TRACE(n++);
            if (step.what == Step::take)
                budget.taken(step.bytes);
            else
                EXPECT_EQ(budget.admit(step.bytes), step.admitted);
        }
    }
}

} // namespace
} // namespace orvane
