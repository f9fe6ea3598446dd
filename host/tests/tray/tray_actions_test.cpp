// The tray's menu as the desktop sees it: run under a private D-Bus session and display
// (with_session.sh), the application's actions are driven through org.gtk.Actions by `gdbus`,
// as another program would drive them.
#include "lib/tray.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <vector>

namespace orvane {
namespace {

constexpr const char* app_id = "app.orvane.TrayTest";
constexpr const char* object_path = "/app/orvane/TrayTest";

// Runs `gdbus call` for one org.gtk.Actions method while the main loop runs; returns its output.
std::string actions_call(const std::vector<std::string>& method_and_arguments)
{
    std::vector<const char*> argv = {"gdbus", "call",          "--session", "--dest",
                                     app_id,  "--object-path", object_path, "--method"};
    for (const auto& a : method_and_arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GSubprocess) process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process)
        return std::string("spawn failed: ") + error->message;
    struct Wait {
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        gchar* out = nullptr;
    } wait;
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* w = static_cast<Wait*>(data);
            g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &w->out, nullptr, nullptr);
            g_main_loop_quit(w->loop);
        },
        &wait);
    g_main_loop_run(wait.loop);
    g_main_loop_unref(wait.loop);
    std::string out = wait.out ? wait.out : "";
    g_free(wait.out);
    return out;
}

struct Observed {
    std::vector<std::string> choices;
    std::optional<bool> power_after, power_before;
    std::string described;
};

TEST(TrayActions, MenuItemsAreApplicationActionsReachableOverDBus)
{
    g_autofree gchar* icon_folder = g_dir_make_tmp("orvane-tray-XXXXXX", nullptr);
    ASSERT_NE(icon_folder, nullptr);
    const std::string icons = icon_folder;
    Observed run;
    g_autoptr(GtkApplication) app = gtk_application_new(app_id, G_APPLICATION_DEFAULT_FLAGS);
    std::unique_ptr<Tray> tray;

    auto on_activate = [&] {
        nlohmann::json visibility = {{"power", false}};
        tray = std::make_unique<Tray>(
            app, tray_menu_entries(visibility),
            [&](std::string_view id, std::optional<bool> mark) {
                run.choices.push_back(std::string(id) + (!mark ? "" : *mark ? "=on" : "=off"));
            },
            icons);
        g_application_hold(G_APPLICATION(app));
        run.power_before = tray->check_mark("power");
        actions_call({"org.gtk.Actions.Activate", "power", "[]", "{}"});
        actions_call({"org.gtk.Actions.Activate", "route-header", "[]", "{}"});
        actions_call({"org.gtk.Actions.Activate", "settings", "[]", "{}"});
        run.power_after = tray->check_mark("power");
        run.described = actions_call({"org.gtk.Actions.DescribeAll"});
        tray.reset();
        g_application_release(G_APPLICATION(app));
    };
    using Callback = decltype(on_activate);
    g_signal_connect(app, "activate",
                     G_CALLBACK(+[](GApplication*, gpointer f) { (*static_cast<Callback*>(f))(); }),
                     &on_activate);
    int status = g_application_run(G_APPLICATION(app), 0, nullptr);
    std::filesystem::remove_all(icons);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.power_before, false);
    EXPECT_EQ(run.power_after, true);
    // The disabled heading cannot be chosen.
    EXPECT_EQ(run.choices, (std::vector<std::string>{"power=on", "settings"}));
    for (const char* described : {"'power': (true, '', [<true>])", "'misc': (true, '', [<true>])",
                                  "'route-header': (false, '', [])", "'quit': (true, '', [])"})
        EXPECT_NE(run.described.find(described), std::string::npos) << described << "\n" << run.described;
}

} // namespace
} // namespace orvane
