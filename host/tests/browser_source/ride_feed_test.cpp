/*
 * Feeds publications, preferences and the HUD's shown state into a RideFeed and reads the
 * event-stream frames it gives back; an empty frame means there is nothing to pass on. The feed
 * also remembers the latest of each, which welcome() sends to a viewer who joins late. The
 * sparkline arrives in pieces with an id and a start index, and the feed asks for the whole list
 * when a piece does not fit what it holds.
 */
#include "browser_source/ride_feed.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Json = nlohmann::json;

// The values follow from the index, so a misplaced point shows: point(5) has elapsed 5 and
// powerPct 95.
Json point(int elapsed)
{
    return {{"elapsed", elapsed}, {"powerPct", 90 + elapsed}, {"heartRate", nullptr}};
}

// A publication as the engine sends it: the snapshot with the sparkline's points from `from` on.
std::string publication(int elapsed, int id, int from, int to)
{
    Json points = Json::array();
    for (int i = from; i < to; ++i)
        points.push_back(point(i));
    return Json{{"trainerData", {{"power", 200 + elapsed}, {"elapsedSeconds", elapsed}}},
                {"rideState", "started"},
                {"sparkline", points},
                {"sparklineFrom", from},
                {"sparklineId", id}}
        .dump();
}

// The JSON of the one event named `name` among `frames`.
Json event_data(const std::vector<std::string>& frames, const std::string& name)
{
    // A frame counts only with this exact head and a closing blank line, whose two newlines are
    // the 2 taken off below. With no such frame the result is a null Json.
    const std::string head = "event: " + name + "\ndata: ";
    for (const auto& frame : frames)
        if (frame.starts_with(head) && frame.ends_with("\n\n"))
            return Json::parse(frame.substr(head.size(), frame.size() - head.size() - 2));
    return Json();
}

TEST(RideFeed, AViewerWhoJoinsMidRideGetsTheLatestSnapshotWithTheWholeSparkline)
{
    RideFeed feed;
    EXPECT_TRUE(event_data(feed.welcome(), "ride-data").is_null()) << "nothing to send before the first";
    // The pieces cover points 0 to 2, then 3, then 4 and 5. Each starts at the number of points
    // already held, so six build up without a request for the whole list.
    feed.take_publication(publication(10, 7, 0, 3));
    feed.take_publication(publication(11, 7, 3, 4));
    const auto taken = feed.take_publication(publication(12, 7, 4, 6));
    EXPECT_FALSE(taken.wants_whole_sparkline);
    EXPECT_EQ(feed.sparkline_points(), 6u);

    const Json joined = event_data(feed.welcome(), "ride-data");
    EXPECT_EQ(joined["trainerData"]["power"], 212);
    EXPECT_EQ(joined["sparklineFrom"], 0);
    EXPECT_EQ(joined["sparklineId"], 7);
    ASSERT_EQ(joined["sparkline"].size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(joined["sparkline"][i], point(i)) << i;

    // What follows goes on as the engine sent it, and fits the list the viewer now holds.
    const Json next = event_data({feed.take_publication(publication(13, 7, 6, 7)).frame}, "ride-data");
    // The live frame carries only point 6, with sparklineFrom 6; it is welcome() that sends the
    // list from 0.
    EXPECT_EQ(next, Json::parse(publication(13, 7, 6, 7)));
}

TEST(RideFeed, PiecesThatDoNotFitAskForTheWholeListUntilItComes)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string piece;
    };
    // The first piece starts at 15 while nothing is held, the second has id 4 against the held 3,
    // and the third starts at 6 where 5 points are held, so point 5 is lost.
    const Case cases[] = {
        {"the server began mid-ride", {}, publication(20, 3, 15, 16)},
        {"a piece of another list", {publication(10, 3, 0, 5)}, publication(11, 4, 5, 6)},
        {"a piece missed", {publication(10, 3, 0, 5)}, publication(12, 3, 6, 7)},
    };
    for (const auto& c : cases) {
        RideFeed feed;
        for (const auto& p : c.before)
            feed.take_publication(p);
        const auto taken = feed.take_publication(c.piece);
        EXPECT_TRUE(taken.wants_whole_sparkline) << c.what;
        EXPECT_FALSE(taken.frame.empty()) << c.what << ": viewers still get the publication";
        EXPECT_FALSE(feed.holds_sparkline()) << c.what;
        // Joining now: the snapshot, and a list no piece can extend.
        const Json joined = event_data(feed.welcome(), "ride-data");
        EXPECT_EQ(joined["sparkline"], Json::array()) << c.what;
        EXPECT_EQ(joined["sparklineId"], -1) << c.what;
        // Even a piece with id 3 cannot bring the old list back: there is nothing held to extend,
        // so the feed asks again.
        EXPECT_TRUE(feed.take_publication(publication(30, 3, 16, 17)).wants_whole_sparkline) << c.what;

        // A piece that starts at 0 is a whole list, so it is taken under a new id whatever went
        // before.
        const auto whole = feed.take_publication(publication(31, 5, 0, 17));
        EXPECT_FALSE(whole.wants_whole_sparkline) << c.what;
        EXPECT_EQ(feed.sparkline_points(), 17u) << c.what;
    }
}

TEST(RideFeed, TextThatIsNotAPublicationIsNotSentOn)
{
    // Valid JSON that is not an object, such as 42 or [1,2], is turned away like broken text.
    for (const char* text : {"", "not json", "[1,2]", "42", "{\"unclosed\": "}) {
        RideFeed feed;
        EXPECT_TRUE(feed.take_publication(text).frame.empty()) << text;
    }
    RideFeed feed;
    EXPECT_TRUE(feed.take_publication(std::string(200, '[') + std::string(200, ']')).frame.empty())
        << "nested past the host's limit";
}

TEST(RideFeed, ThePreferencesGoOnWithoutTheHostsOwnKeys)
{
    RideFeed feed;
    const Json stored = {
        {"visibility", {{"power", false}}},
        {"hudSize", 150},
        {"hudDisplay", "DP-1"},
        {"browserSource",
         {{"enabled", true}, {"port", 8740}, {"lan", true}, {"token", "q7Vd0_5ZQm-3yJ8c1xKf2A"}}}};
    const std::string frame = feed.take_prefs(stored);
    EXPECT_EQ(frame.find("q7Vd0_5ZQm"), std::string::npos) << "the link's token never reaches a viewer";
    EXPECT_EQ(event_data({frame}, "hud-prefs"), (Json{{"visibility", {{"power", false}}}, {"hudSize", 150}}));
    EXPECT_EQ(event_data(feed.welcome(), "hud-prefs"),
              (Json{{"visibility", {{"power", false}}}, {"hudSize", 150}}));

    // Only hudDisplay differs, a key that is left out of the frame, so there is no new frame to
    // send.
    Json saved_again = stored;
    saved_again["hudDisplay"] = "HDMI-1";
    EXPECT_TRUE(feed.take_prefs(saved_again).empty()) << "nothing the browser reads changed";
    EXPECT_TRUE(feed.take_prefs(Json()).size() > 0) << "a file that cannot be read: the defaults";
}

TEST(RideFeed, WhetherTheHudShowsGoesOnWhenItChanges)
{
    RideFeed feed;
    // Before the first call the HUD counts as hidden and welcome() says so, whereas ride-data is
    // left out until there is some.
    EXPECT_EQ(event_data(feed.welcome(), "hud-shown"), (Json{{"shown", false}}));
    EXPECT_EQ(event_data({feed.take_hud_shown(true)}, "hud-shown"), (Json{{"shown", true}}));
    EXPECT_TRUE(feed.take_hud_shown(true).empty());
    EXPECT_EQ(event_data(feed.welcome(), "hud-shown"), (Json{{"shown", true}}));
}

TEST(RideFeed, AnEventIsOneLineOfDataEvenWhenTheEngineWroteItOnMany)
{
    RideFeed feed;
    const auto frame =
        feed.take_publication("{\n  \"rideState\": \"started\",\n  \"note\": \"a\\nb\"\n}").frame;
    // Line breaks between tokens vanish when the JSON is written out again, and the one inside
    // note stays escaped; a raw one would end the data line early. note comes first because the
    // Json type sorts object keys.
    EXPECT_EQ(frame, "event: ride-data\ndata: {\"note\":\"a\\nb\",\"rideState\":\"started\"}\n\n");
}

} // namespace
} // namespace orvane
