/*
 * Pins down how read_command_line sorts arguments into two outcomes: text to print with an exit
 * status, or a run of the application with its links, arrange flag and HUD request. The tests
 * mostly walk tables of argument lists, and a new option needs cases for its exact spelling, for
 * links beside it and for near misses. The version is passed in, so the expected output does not
 * depend on the build.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, HelpAndVersionPrintToStandardOutputAndSucceed)
{
    // Help wins over whatever stands beside it: "--bogus" before "-h" still prints the usage with
    // status 0, not the unknown-option error.
    for (const Args& args :
         {Args{"--help"}, Args{"-h"}, Args{"orvane://x", "--help"}, Args{"--bogus", "-h"}}) {
        auto line = read_command_line(args, "1.2.3");
        // An ASSERT, because std::get on the other alternative would throw.
        ASSERT_TRUE(std::holds_alternative<PrintAndExit>(line)) << args[0];
        const auto& print = std::get<PrintAndExit>(line);
        EXPECT_EQ(print.status, 0);
        EXPECT_TRUE(print.out.starts_with("Usage: orvane")) << print.out;
        for (const char* option : {"--version", "--toggle-hud", "--show-hud", "--hide-hud"})
            EXPECT_NE(print.out.find(option), std::string::npos) << option;
        EXPECT_EQ(print.err, "");
    }
    auto version = read_command_line({"--version"}, "1.2.3");
    ASSERT_TRUE(std::holds_alternative<PrintAndExit>(version));
    EXPECT_EQ(std::get<PrintAndExit>(version).out, "Orvane 1.2.3\n");
    EXPECT_EQ(std::get<PrintAndExit>(version).status, 0);
}

TEST(CommandLine, AnUnknownOptionIsAnErrorWithStatusTwo)
{
    // The argument at fault must come last in each list, since the expected message names
    // args.back(). "--" is refused like any unknown option, and "--version=2" shows that a known
    // name with a value attached is unknown too.
    for (const Args& args : {Args{"--verbose"}, Args{"-x"}, Args{"orvane://a", "--"}, Args{"--version=2"}}) {
        auto line = read_command_line(args, "1.2.3");
        ASSERT_TRUE(std::holds_alternative<PrintAndExit>(line)) << args.back();
        const auto& print = std::get<PrintAndExit>(line);
        EXPECT_EQ(print.status, 2);
        EXPECT_EQ(print.out, "");
        EXPECT_EQ(print.err, "orvane: unknown option '" + args.back() +
                                 "'\nTry 'orvane --help' for more information.\n");
    }
}

TEST(CommandLine, ArrangeRunsTheApplicationInArrangeModeWithTheLinksBesideIt)
{
    // `links` is what must be left for the application: options are taken out, and a repeated
    // "--arrange" counts as one.
    struct Case {
        Args args;
        Args links;
        bool arrange;
    } cases[] = {
        {{"--arrange"}, {}, true},
        {{"orvane://a", "--arrange", "--arrange"}, {"orvane://a"}, true},
        {{"orvane://a"}, {"orvane://a"}, false},
    };
    for (const auto& c : cases) {
        auto line = read_command_line(c.args, "1.2.3");
        ASSERT_TRUE(std::holds_alternative<RunApplication>(line)) << c.args[0];
        EXPECT_EQ(std::get<RunApplication>(line).arguments, c.links);
        EXPECT_EQ(std::get<RunApplication>(line).arrange, c.arrange);
    }
    auto help = std::get<PrintAndExit>(read_command_line({"--help"}, "1.2.3"));
    EXPECT_NE(help.out.find("--arrange"), std::string::npos) << help.out;
    EXPECT_TRUE(std::holds_alternative<PrintAndExit>(read_command_line({"--arrange=1"}, "1.2.3")));
}

TEST(CommandLine, LinksAndNoArgumentsRunTheApplication)
{
    for (const Args& args :
         {Args{}, Args{"orvane://auth/callback?code=1"}, Args{"orvane://a", "orvane://b"}}) {
        auto line = read_command_line(args, "1.2.3");
        // No args[0] in the message here: the first case is an empty list.
        ASSERT_TRUE(std::holds_alternative<RunApplication>(line));
        EXPECT_EQ(std::get<RunApplication>(line).arguments, args);
    }
}

TEST(CommandLine, HudOptionsAskForTheHudAndAreNoLinks)
{
    // The last HUD option wins, so "--show-hud" followed by "--hide-hud" asks for hide. Without
    // one the request stays empty, which tells a plain launch from a request.
    struct Case {
        Args args;
        std::optional<HudRequest> request;
        Args links;
    } cases[] = {
        {{"--toggle-hud"}, HudRequest::toggle, {}},
        {{"--show-hud"}, HudRequest::show, {}},
        {{"--hide-hud"}, HudRequest::hide, {}},
        {{"--show-hud", "--hide-hud"}, HudRequest::hide, {}},
        {{"orvane://a", "--toggle-hud"}, HudRequest::toggle, {"orvane://a"}},
        {{"orvane://a"}, std::nullopt, {"orvane://a"}},
    };
    for (const auto& c : cases) {
        auto line = read_command_line(c.args, "1.2.3");
        ASSERT_TRUE(std::holds_alternative<RunApplication>(line)) << c.args[0];
        EXPECT_EQ(std::get<RunApplication>(line).hud_request, c.request) << c.args[0];
        EXPECT_EQ(std::get<RunApplication>(line).arguments, c.links) << c.args[0];
    }
    // Names must match in full: a value, a single dash or a shortened name ends in status 2. Were
    // one accepted, std::get would throw and fail the test.
    for (const Args& args : {Args{"--toggle-hud=1"}, Args{"-toggle-hud"}, Args{"--toggle"}})
        EXPECT_EQ(std::get<PrintAndExit>(read_command_line(args, "1.2.3")).status, 2) << args[0];
}

} // namespace
} // namespace orvane
