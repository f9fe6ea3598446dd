/*
 * Checks how the stored form of a BrowserSourceChoice is read, written and given its token. Stored
 * JSON goes through `read_browser_source_choice`, which has to give back the full choice or, for
 * any of the malformed records listed, the default one; `to_json` has to be its inverse. New
 * tokens are held to the form that `is_link_token` accepts.
 */
#include "browser_source/browser_source_choice.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Json = nlohmann::json;

// 22 characters, with both `_` and `-` among them. The malformed token below has the same length
// but `/` and `+` in their place, so only its characters can get it rejected.
const std::string token = "q7Vd0_5ZQm-3yJ8c1xKf2A";

} // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which would not see it in there; failures would then not print the choice as JSON.
void PrintTo(const BrowserSourceChoice& choice, std::ostream* out)
{
    *out << to_json(choice).dump();
}

namespace {

TEST(BrowserSourceChoice, AStoredChoiceReadsAsItWasStoredAndAnythingMalformedIsOff)
{
    // A malformed record is expected to equal this whole default value: its good fields are not
    // kept beside the bad one.
    const BrowserSourceChoice off{};
    struct Case {
        const char* what;
        Json stored;
        BrowserSourceChoice expected;
    };
    const Case cases[] = {
        {"nothing stored", Json(), off},
        {"on, this computer only",
         {{"enabled", true}, {"port", 8740}, {"lan", false}},
         {true, 8740, false, ""}},
        {"on, other devices too",
         {{"enabled", true}, {"port", 9000}, {"lan", true}, {"token", token}},
         {true, 9000, true, token}},
        {"off keeps its port and token",
         {{"enabled", false}, {"port", 9001}, {"lan", false}, {"token", token}},
         {false, 9001, false, token}},
        {"not an object", Json::array({true, 8740}), off},
        {"enabled as a string", {{"enabled", "true"}, {"port", 8740}, {"lan", false}}, off},
        {"no port", {{"enabled", true}, {"lan", false}}, off},
        {"port 0", {{"enabled", true}, {"port", 0}, {"lan", false}}, off},
        {"port too large", {{"enabled", true}, {"port", 65536}, {"lan", false}}, off},
        {"port negative", {{"enabled", true}, {"port", -1}, {"lan", false}}, off},
        {"port with a fraction", {{"enabled", true}, {"port", 8740.5}, {"lan", false}}, off},
        {"no lan", {{"enabled", true}, {"port", 8740}}, off},
        {"other devices without a token", {{"enabled", true}, {"port", 8740}, {"lan", true}}, off},
        {"a token too short", {{"enabled", true}, {"port", 8740}, {"lan", true}, {"token", "abc"}}, off},
        {"a token with other characters",
         {{"enabled", true}, {"port", 8740}, {"lan", true}, {"token", "q7Vd0/5ZQm+3yJ8c1xKf2A"}},
         off},
        {"a token that is not a string",
         {{"enabled", true}, {"port", 8740}, {"lan", false}, {"token", 5}},
         off},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_browser_source_choice(c.stored), c.expected) << c.what;
}

TEST(BrowserSourceChoice, WhatIsStoredReadsBackTheSame)
{
    const BrowserSourceChoice choices[] = {{}, {true, 8740, false, ""}, {true, 1234, true, token}};
    for (const auto& choice : choices)
        EXPECT_EQ(read_browser_source_choice(to_json(choice)), choice) << to_json(choice).dump();
}

TEST(BrowserSourceChoice, EachNewTokenHasTheFormAndDiffers)
{
    const std::string a = new_link_token();
    const std::string b = new_link_token();
    EXPECT_TRUE(is_link_token(a)) << a;
    EXPECT_TRUE(is_link_token(b)) << b;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace orvane
