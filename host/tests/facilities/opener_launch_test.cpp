// Opens a link through the desktop's default browser, played by a stand-in script that
// records the link it was given. Runs alone: the desktop folders are read once per process.
#include "facilities/url_opener.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvane {
namespace {

TEST(UrlOpenerLaunch, DefaultBrowserReceivesTheLink)
{
    test::TempFolder temp;
    const auto received = temp / "received.txt";
    const auto browser = temp / "browser.sh";
    test::write_text(browser, "#!/bin/sh\nprintf '%s' \"$1\" > " + received.string() + ".part && mv " +
                                  received.string() + ".part " + received.string() + "\n");
    std::filesystem::permissions(browser, std::filesystem::perms(0755));
    test::write_text(temp / "data/applications/stand-in-browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + browser.string() +
                         " %u\nMimeType=x-scheme-handler/https;\n");
    test::write_text(temp / "config/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n");
    setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    unsetenv("BROWSER");

    ASSERT_EQ(UrlOpener::open("https://orvane.test/login?desktop=1234"), std::nullopt);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(received) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test::read_text(received), "https://orvane.test/login?desktop=1234");
}

} // namespace
} // namespace orvane
