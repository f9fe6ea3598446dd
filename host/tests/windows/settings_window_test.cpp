/*
 * Checks the settings window's life and the path of a deep link into it. Showing creates the
 * window when there is none and otherwise reuses it, while closing just hides it. A second launch
 * passes its arguments on: links are recognised by prefix, wrapped in a script and run in the
 * settings window after it is shown and focused, and --arrange calls a callback instead. The fake
 * shell's log supplies the order of these steps.
 */
#include "windows/settings_window.h"

#include "platform/fake/fake_shell.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(SettingsWindow, IsCreatedCentredFixedAt440By680)
{
    FakeShell shell;
    show_settings(shell);
    const auto* w = shell.window("settings");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->options.title, "Orvane — Settings");
    EXPECT_EQ(w->options.page, "/settings");
    EXPECT_EQ(w->options.width, 440);
    EXPECT_EQ(w->options.height, 680);
    EXPECT_FALSE(w->options.resizable);
    EXPECT_TRUE(w->options.centered);
    EXPECT_TRUE(w->visible);
}

TEST(SettingsWindow, CloseOnlyHidesAndShowBringsTheSameWindowBack)
{
    FakeShell shell;
    show_settings(shell);
    // Acts as the user's close request; the window must survive it hidden, so that its page isn't
    // created anew.
    shell.request_close("settings");
    ASSERT_TRUE(shell.has_window("settings"));
    EXPECT_FALSE(shell.window("settings")->visible);

    shell.log.clear();
    show_settings(shell);
    // No create entry appears, which shows that the existing window was reused.
    EXPECT_EQ(shell.log, (std::vector<std::string>{"show settings", "focus settings"}));
}

TEST(SettingsWindow, ShowTwiceLeavesOneWindowShownAndFocused)
{
    FakeShell shell;
    show_settings(shell);
    show_settings(shell);
    EXPECT_EQ(std::count(shell.log.begin(), shell.log.end(), "create settings"), 1);
    EXPECT_TRUE(shell.window("settings")->focused);
}

// A failure must not be remembered as if the window existed, or settings could not be opened until
// a restart.
TEST(SettingsWindow, FailedCreationIsRetriedByTheNextShow)
{
    FakeShell shell;
    shell.fail_creation = true;
    show_settings(shell);
    EXPECT_FALSE(shell.has_window("settings"));
    shell.fail_creation = false;
    show_settings(shell);
    EXPECT_TRUE(shell.has_window("settings"));
}

TEST(DeepLinkArgument, IsTheSchemeWithTwoSlashesAndMore)
{
    struct Case {
        std::string argument;
        bool handed_over;
    };
    for (const auto& c : std::vector<Case>{{"orvane://", true},
                                           {"orvane://auth/callback?x=1", true},
                                           {"orvane:/", false},
                                           {"orvane:", false},
                                           {"ORVANE://auth", false},
                                           {"https://orvane.app", false},
                                           {"--verbose", false},
                                           {"/usr/bin/orvane", false},
                                           {"", false}})
        EXPECT_EQ(is_deep_link_argument(c.argument), c.handed_over) << c.argument;
}

// The argument the script hands to the page's handler, as written in the script.
std::string handler_argument(const std::string& script)
{
    // The script tests first that the page has defined its handler, so running it on a page
    // without one does nothing.
    const std::string prefix = "window.__handleDeepLink && window.__handleDeepLink(";
    EXPECT_TRUE(script.starts_with(prefix)) << script;
    EXPECT_TRUE(script.ends_with(")")) << script;
    // The expectations above record a failure but don't stop, so this keeps substr from cutting a
    // script of another shape.
    if (!script.starts_with(prefix) || !script.ends_with(")"))
        return {};
    // The extra 1 drops the closing parenthesis.
    return script.substr(prefix.size(), script.size() - prefix.size() - 1);
}

TEST(DeepLinkScript, EmbedsTheLinkAsAJsonStringLiteral)
{
    // Holds the characters that matter inside a literal: quotes and a backslash, which must be
    // escaped, and a closing script tag, which passes unchanged.
    const std::string link = R"(orvane://auth/callback?a="b"&c=\d</script>)";
    const std::string literal = handler_argument(deep_link_script(link));
    EXPECT_EQ(literal, R"("orvane://auth/callback?a=\"b\"&c=\\d</script>")");
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), link);
}

TEST(DeepLinkScript, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    // 0xFF and 0xFE never occur in UTF-8, so each is replaced on its own; the link is still
    // delivered, not refused.
    const std::string literal = handler_argument(deep_link_script("orvane://x\xff\xfey"));
    EXPECT_EQ(literal, "\"orvane://x\xEF\xBF\xBD\xEF\xBF\xBDy\"") << "U+FFFD for each stray byte";
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), "orvane://x\uFFFD\uFFFDy");
}

TEST(SecondLaunch, BringsSettingsBackAndHandsOverOnlyTheLinks)
{
    FakeShell shell;
    show_settings(shell);
    shell.request_close("settings");
    shell.log.clear();

    // The program path, the flag and the link with one slash must leave no script entry.
    const std::vector<std::string> argv{"/usr/bin/orvane", "orvane://auth/callback?code=1", "--flag",
                                        "orvane:/x"};
    handle_second_launch(shell, argv);
    EXPECT_EQ(shell.log, (std::vector<std::string>{"show settings", "focus settings",
                                                   "script settings " +
                                                       deep_link_script("orvane://auth/callback?code=1")}));
    EXPECT_TRUE(shell.window("settings")->visible);
}

// --arrange calls the callback and leaves settings alone unless a link comes too. The first
// argument is skipped as the program's path, so {"--arrange"} counts as a plain launch and shows
// settings.
TEST(SecondLaunch, ArrangeEntersArrangeModeAndBringsSettingsOnlyForALink)
{
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        int arranged;
        std::vector<std::string> log;
    };
    const std::string link = "orvane://auth/callback?code=1";
    const std::vector<Case> cases{
        {"--arrange alone", {"orvane", "--arrange"}, 1, {}},
        {"--arrange and a link",
         {"orvane", "--arrange", link},
         1,
         {"show settings", "focus settings", "script settings " + deep_link_script(link)}},
        {"the program's own path is no option", {"--arrange"}, 0, {"show settings", "focus settings"}},
        {"nothing to arrange with", {"orvane"}, 0, {"show settings", "focus settings"}},
    };
    for (const auto& c : cases) {
        // A fresh shell for each case, with the window already created, keeps creation out of the
        // compared log.
        FakeShell shell;
        show_settings(shell);
        shell.log.clear();
        int arranged = 0;
        handle_second_launch(shell, c.argv, [&arranged] { ++arranged; });
        EXPECT_EQ(arranged, c.arranged) << c.what;
        EXPECT_EQ(shell.log, c.log) << c.what;
    }
}

// With no window to run the script in, the launch must end quietly: no show, focus or script call
// is logged.
TEST(SecondLaunch, DropsLinksWhenTheSettingsWindowCannotBeCreated)
{
    FakeShell shell;
    shell.fail_creation = true;
    const std::vector<std::string> argv{"orvane", "orvane://auth/callback"};
    handle_second_launch(shell, argv);
    EXPECT_TRUE(shell.log.empty());
}

} // namespace
} // namespace orvane
