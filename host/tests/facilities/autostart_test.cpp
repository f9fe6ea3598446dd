/*
 * Checks the desktop entry that starts the application at login. Entries are written into a
 * temporary folder and read back with GLib's key file parser, independently of the code that wrote
 * them. Enabling, disabling and the desktop's own ways of switching an entry off are covered, as
 * is the quoting of unusual executable paths.
 */
#include "facilities/autostart.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <glib.h>

namespace orvane {
namespace {

TEST(Autostart, EnableWritesAnEntryThatStartsTheExecutableAndDisableRemovesIt)
{
    test::TempFolder temp;
    Autostart autostart(temp / "config/autostart", "app.orvane.test", "/opt/orvane/bin/orvane");
    EXPECT_FALSE(autostart.is_enabled());

    autostart.enable();
    EXPECT_EQ(autostart.entry_path(), temp / "config/autostart/app.orvane.test.desktop");
    EXPECT_TRUE(autostart.is_enabled());
    g_autoptr(GKeyFile) entry = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(entry, autostart.entry_path().c_str(), G_KEY_FILE_NONE, nullptr));
    g_autofree gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
    g_autofree gchar* type = g_key_file_get_string(entry, "Desktop Entry", "Type", nullptr);
    EXPECT_STREQ(exec, "/opt/orvane/bin/orvane");
    EXPECT_STREQ(type, "Application");

    autostart.enable(); // twice is the same as once
    EXPECT_TRUE(autostart.is_enabled());
    autostart.disable();
    EXPECT_FALSE(autostart.is_enabled());
    EXPECT_FALSE(std::filesystem::exists(autostart.entry_path()));
    // Disabling with no entry present is not an error.
    EXPECT_NO_THROW(autostart.disable());
}

TEST(Autostart, EntriesTheDesktopWouldSkipCountAsDisabled)
{
    test::TempFolder temp;
    Autostart autostart(temp.path(), "app.orvane.test", "/usr/bin/orvane");
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // The entry is otherwise complete, so the added line alone must make it count as disabled.
        test::write_text(autostart.entry_path(),
                         std::string("[Desktop Entry]\nType=Application\nExec=/usr/bin/orvane\n") + line +
                             "\n");
        EXPECT_FALSE(autostart.is_enabled()) << line;
    }
}

TEST(Autostart, ExecArgumentQuotesReservedCharacters)
{
    // A space only needs the surrounding quotes, while a dollar sign, backquote, double quote or
    // backslash also gets a backslash before it. A plain path stays unquoted.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/orvane", "/usr/bin/orvane"},
        {"/home/a b/orvane", "\"/home/a b/orvane\""},
        {"/x/$HOME`q`/\"o\"\\", "\"/x/\\$HOME\\`q\\`/\\\"o\\\"\\\\\""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Autostart::exec_argument(path), expected) << path;

    // What the desktop reads back from a written entry is the one original path.
    test::TempFolder temp;
    // Combines spaces, quotes and a percent sign, so that each layer of escaping has something to
    // undo.
    const char* odd = "/home/a b/100% \"odd\"/orvane";
    Autostart autostart(temp.path(), "app.orvane.test", odd);
    autostart.enable();
    g_autoptr(GKeyFile) entry = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(entry, autostart.entry_path().c_str(), G_KEY_FILE_NONE, nullptr));
    // Reading the value through GLib already undoes the key file's own backslash escapes; field
    // codes and quoting remain.
    g_autofree gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
    std::string unescaped;
    // For a pair, p++ steps over the first sign and the loop over the second, so "100%%" becomes
    // "100%".
    for (const char* p = exec; *p; ++p) // field code %% is a literal %
        unescaped += (p[0] == '%' && p[1] == '%') ? *p++ : *p;
    gint argc = 0;
    g_auto(GStrv) argv = nullptr;
    // Splits the line as a shell would; a single argument shows that the spaces did not break the
    // path apart.
    ASSERT_TRUE(g_shell_parse_argv(unescaped.c_str(), &argc, &argv, nullptr));
    ASSERT_EQ(argc, 1);
    EXPECT_STREQ(argv[0], odd);
}

} // namespace
} // namespace orvane
