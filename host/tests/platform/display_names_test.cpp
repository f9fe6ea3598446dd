/*
 * Checks display_names with a table of cases. A row passes in the identities of several displays
 * in one call and compares the whole returned list, so the wording, the numbering and the order of
 * the names all count.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DisplayNames, ReadableFromWhatEachDisplayReportsAndUniqueInListingOrder)
{
    struct Case {
        const char* what;
        std::vector<DisplayIdentity> reported;
        // One name per reported display, at the same index. With "TV", "TV (2)", "TV" reported,
        // the third cannot become "TV (2)", so it gets "TV (3)".
        std::vector<std::string> expected;
    } cases[] = {
        {"manufacturer and model", {{"Dell", "U2720Q"}, {"LG", "OLED55"}}, {"Dell U2720Q", "LG OLED55"}},
        {"an X11 output: the model is the output's name",
         {{"", "HDMI-1"}, {"", "eDP-1"}},
         {"HDMI-1", "eDP-1"}},
        {"a manufacturer that repeats the model once", {{"headless", "headless"}}, {"headless"}},
        {"only a manufacturer", {{"Acer", ""}}, {"Acer"}},
        {"nothing reported", {{"", ""}}, {"Display"}},
        {"two alike are numbered in order",
         {{"headless", "headless"}, {"headless", "headless"}, {"headless", "headless"}},
         {"headless", "headless (2)", "headless (3)"}},
        // A numbered name that a display reports itself is not handed out twice.
        {"numbering steps over a taken name",
         {{"", "TV"}, {"", "TV (2)"}, {"", "TV"}},
         {"TV", "TV (2)", "TV (3)"}},
        {"no displays", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display_names(c.reported), c.expected) << c.what;
}

} // namespace
} // namespace orvane
