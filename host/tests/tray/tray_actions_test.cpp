// The tray's menu as the desktop sees it: run under a private D-Bus session and display
// (with_session.sh), the application's actions are driven through org.gtk.Actions and the menu
// that tray hosts draw is read from its com.canonical.dbusmenu export, both by `gdbus`, as
// another program would.
#include "tray/tray.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace orvane {
namespace {

// The object path below is this id with its dots turned into slashes, which is how GApplication
// derives the path for its actions. The two must change together.
constexpr const char* app_id = "app.orvane.TrayTest";
constexpr const char* object_path = "/app/orvane/TrayTest";

// Runs `gdbus call` for one method of an object of the application while the main loop runs;
// returns its output.
std::string bus_call(const std::string& path, const std::vector<std::string>& method_and_arguments)
{
    // Holds pointers into `path` and the arguments, which the caller keeps alive for the whole
    // call. What follows --method is the method's name and then its arguments in GVariant text
    // form.
    std::vector<const char*> argv = {"gdbus", "call",          "--session",  "--dest",
                                     app_id,  "--object-path", path.c_str(), "--method"};
    for (const auto& a : method_and_arguments)
        argv.push_back(a.c_str());
    // g_subprocess_newv finds the end of the list by this null.
    argv.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    // Just stdout is piped. An error that gdbus reports goes to the test's own stderr, and the
    // result is then an empty string.
    g_autoptr(GSubprocess) process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    // Returned as text, so that the comparison that fails later shows the reason.
    if (!process)
        return std::string("spawn failed: ") + error->message;
    // Lives on the stack while the callback writes to it; that holds because the function does not
    // go on until the callback has quit the loop.
    struct Wait {
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        gchar* out = nullptr;
    } wait;
    // Asynchronous because the application being called runs on this same thread. A blocking wait
    // would hang: gdbus would wait for an answer that the main loop could not send.
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* w = static_cast<Wait*>(data);
            // On failure `out` stays null and becomes an empty string below.
            g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &w->out, nullptr, nullptr);
            g_main_loop_quit(w->loop);
        },
        &wait);
    // A nested loop on the default context, so the application's D-Bus calls are handled here even
    // though its activate handler has not returned.
    g_main_loop_run(wait.loop);
    g_main_loop_unref(wait.loop);
    std::string out = wait.out ? wait.out : "";
    g_free(wait.out);
    return out;
}

// For the methods of org.gtk.Actions, which GApplication exports at the application's own path.
std::string actions_call(const std::vector<std::string>& method_and_arguments)
{
    return bus_call(object_path, method_and_arguments);
}

// Filled inside the activate handler and checked after the application has ended.
struct Observed {
    std::vector<std::string> choices;
    // An empty value is not equal to false, so a check item without a mark fails the comparison
    // too.
    std::optional<bool> power_after, power_before;
    std::string described;
};

TEST(TrayActions, MenuItemsAreApplicationActionsReachableOverDBus)
{
    g_autofree gchar* icon_folder = g_dir_make_tmp("orvane-tray-XXXXXX", nullptr);
    ASSERT_NE(icon_folder, nullptr);
    // Copied, because the folder is used by the handler and again for removal after the run.
    const std::string icons = icon_folder;
    Observed run;
    g_autoptr(GtkApplication) app = gtk_application_new(app_id, G_APPLICATION_DEFAULT_FLAGS);
    std::unique_ptr<Tray> tray;

    // Everything happens during activation, when the application is already registered on the bus
    // and gdbus can reach it by name.
    auto on_activate = [&] {
        // One panel is stored as hidden; the panels left out are expected to be ticked, as 'misc'
        // is below.
        nlohmann::json visibility = {{"power", false}};
        tray = std::make_unique<Tray>(
            app, app_id, tray_menu_entries(visibility),
            [&](std::string_view id, std::optional<bool> mark) {
                // An item with a mark is noted with its new state, as in "power=on"; one without
                // is noted by its id alone, as in "settings".
                run.choices.push_back(std::string(id) + (!mark ? "" : *mark ? "=on" : "=off"));
            },
            icons);
        // Balanced by the release at the end. With no window open, that release is what lets
        // g_application_run return.
        g_application_hold(G_APPLICATION(app));
        run.power_before = tray->check_mark("power");
        // The arguments are the action's name, its parameter list (empty here) and platform data.
        // The panel starts hidden, so this turns it on.
        actions_call({"org.gtk.Actions.Activate", "power", "[]", "{}"});
        // Disabled, so it must leave no trace in the choices.
        actions_call({"org.gtk.Actions.Activate", "route-header", "[]", "{}"});
        actions_call({"org.gtk.Actions.Activate", "settings", "[]", "{}"});
        run.power_after = tray->check_mark("power");
        run.described = actions_call({"org.gtk.Actions.DescribeAll"});
        // Taken down while the application still exists and before it is let go.
        tray.reset();
        g_application_release(G_APPLICATION(app));
    };
    using Callback = decltype(on_activate);
    // GObject needs a plain function pointer, so the lambda captures nothing and gets the real
    // handler through the data pointer. on_activate must stay alive until the run ends.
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
    // DescribeAll gives enabled, parameter type and state for an action: a tick has a boolean
    // state, a plain item has none, and the size group takes a string and holds the id of the
    // chosen item.
    for (const char* described :
         {"'power': (true, '', [<true>])", "'misc': (true, '', [<true>])", "'route-header': (false, '', [])",
          "'settings': (true, '', [])", "'hud-size': (true, 's', [<'hud_size_100'>])"})
        EXPECT_NE(run.described.find(described), std::string::npos) << described << "\n" << run.described;
}

// Each item of a dbusmenu layout as a tray host draws it: "-" for a separator, otherwise the
// label, then the toggle type with "[x]" or "[ ]" for a check or radio item, and "(disabled)"
// when it cannot be chosen; a submenu's items follow it, indented by two spaces.
void draw_children(GVariant* children, const std::string& indent, std::vector<std::string>& items,
                   std::map<std::string, int>* ids)
{
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        // Children come as an array of variants, so each is unboxed once before its id, properties
        // and own children can be read.
        g_autoptr(GVariant) boxed = g_variant_get_child_value(children, i);
        g_autoptr(GVariant) child = g_variant_get_variant(boxed);
        gint32 id = 0;
        g_autoptr(GVariant) props = nullptr;
        g_variant_get_child(child, 0, "i", &id);
        g_variant_get_child(child, 1, "@a{sv}", &props);
        // On the stack and filled from `props`, so it has to be cleared on both ways out of the
        // loop body.
        GVariantDict dict;
        g_variant_dict_init(&dict, props);
        const gchar* text = nullptr;
        // Ordinary items may leave "type" out, so a missing one means that this is not a
        // separator. The "&s" text is borrowed from the properties and not freed.
        if (g_variant_dict_lookup(&dict, "type", "&s", &text) && std::string_view(text) == "separator") {
            items.emplace_back(indent + "-");
            g_variant_dict_clear(&dict);
            continue;
        }
        std::string item = g_variant_dict_lookup(&dict, "label", "&s", &text) ? text : "?";
        // Keyed by the bare label, before the toggle text and without the indent, so a test can
        // look up "200 %". Of two items with the same label the later one wins.
        if (ids)
            (*ids)[item] = id;
        if (g_variant_dict_lookup(&dict, "toggle-type", "&s", &text)) {
            // 1 is on and 0 is off; the -1 set here stays if the state is missing and is drawn as
            // "[?]".
            gint32 state = -1;
            g_variant_dict_lookup(&dict, "toggle-state", "i", &state);
            item += std::string(" ") + text + (state == 1 ? " [x]" : state == 0 ? " [ ]" : " [?]");
        }
        // An item that does not say is enabled, which is the dbusmenu default.
        gboolean enabled = TRUE;
        if (g_variant_dict_lookup(&dict, "enabled", "b", &enabled) && !enabled)
            item += " (disabled)";
        items.push_back(indent + item);
        g_variant_dict_clear(&dict);
        g_autoptr(GVariant) grandchildren = g_variant_get_child_value(child, 2);
        // Called right after the item is added, so a submenu's items directly follow their parent.
        // An item without children ends the recursion.
        draw_children(grandchildren, indent + "  ", items, ids);
    }
}

// Turns the printed GetLayout reply back into a GVariant and draws it. The reply is a revision and
// the root item, and the root's third part holds the top-level items; the root itself is not
// drawn.
std::vector<std::string> drawn_items(const std::string& layout_reply,
                                     std::map<std::string, int>* ids = nullptr)
{
    g_autoptr(GVariant) reply = g_variant_parse(nullptr, layout_reply.c_str(), nullptr, nullptr, nullptr);
    // Gives one item, so the text shows up in a failed comparison, and a wait for more than one
    // item goes on.
    if (!reply)
        return {"unreadable reply: " + layout_reply};
    g_autoptr(GVariant) root = g_variant_get_child_value(reply, 1);
    g_autoptr(GVariant) children = g_variant_get_child_value(root, 2);
    std::vector<std::string> items;
    draw_children(children, "", items, ids);
    return items;
}

// The menu as written for a rider, with a stored map that hides the power panel.
// The "Display" items as drawn while the primary display is chosen among two.
const std::vector<std::string> primary_of_two = {"  Primary display radio [x]", "  eDP-1 radio [ ]",
                                                 "  LG TV radio [ ]"};

// Builds the whole menu from the few things that change, so a comparison also catches a change in
// a part that should have stayed as it was.
std::vector<std::string> expected_menu(bool power, bool gradient, int size = 125,
                                       const std::vector<std::string>& displays = primary_of_two,
                                       const std::string& hud_toggle = "Show HUD (disabled)",
                                       bool distance = true)
{
    auto mark = [](bool on) { return std::string(on ? " checkmark [x]" : " checkmark [ ]"); };
    // One size is ticked, the one equal to `size`: with 150, the line for 150 is "  150 % radio
    // [x]" and the other three end in "[ ]".
    auto radio = [&](int percent) {
        return "  " + std::to_string(percent) + " %" + (percent == size ? " radio [x]" : " radio [ ]");
    };
    std::vector<std::string> menu = {hud_toggle,
                                     "-",
                                     "Power" + mark(power),
                                     "Total Time" + mark(true),
                                     "Intervals" + mark(true),
                                     "Heart rate / Energy / Cadence" + mark(true),
                                     "Messages" + mark(true),
                                     "Ride Graph" + mark(true),
                                     "-",
                                     "Route rides (disabled)",
                                     "Gradient" + mark(gradient),
                                     "Distance" + mark(distance),
                                     "Segment" + mark(true),
                                     "Route Map" + mark(true),
                                     "Elevation Profile" + mark(true),
                                     "-",
                                     "HUD size",
                                     radio(100),
                                     radio(125),
                                     radio(150),
                                     radio(200),
                                     "Display"};
    // "Display" was the last entry so far, so the displays land beneath it as its submenu.
    menu.insert(menu.end(), displays.begin(), displays.end());
    menu.insert(menu.end(), {"Arrange HUD…", "Settings", "Quit Orvane"});
    return menu;
}

// One picture of the menu for each step, taken while the application runs and compared once it has
// ended.
struct Exported {
    std::string id;
    std::vector<std::string> at_start, after_menu_click, after_action, after_size_click, after_size_action;
    std::vector<std::string> after_display_click, after_unplug, after_replug, after_set_from_outside;
    std::vector<std::string> after_toggle_update, after_toggle_greyed;
    std::vector<std::string> choices;
    std::optional<bool> gradient_action;
    std::vector<bool> set_answers;
};

// Asks for the layout as a host does before it opens the menu, until `done` holds or 5 s pass.
std::vector<std::string> layout_when(const std::string& menu_path,
                                     const std::function<bool(const std::vector<std::string>&)>& done,
                                     std::map<std::string, int>* ids = nullptr)
{
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    for (;;) {
        // Item 0 is the root. The menu is asked for again in each round because a change can reach
        // the export later than the call that caused it.
        bus_call(menu_path, {"com.canonical.dbusmenu.AboutToShow", "0"});
        // The "--" keeps gdbus from reading -1 as an option. Depth -1 asks for the whole tree, and
        // the empty list of names for all properties.
        auto items = drawn_items(
            bus_call(menu_path, {"com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []"}), ids);
        // After the time limit the last layout is returned as it is, so the comparison shows what
        // was drawn instead.
        if (done(items) || g_get_monotonic_time() > deadline)
            return items;
        // The main loop stands still during this pause; pending work is handled inside the two bus
        // calls.
        g_usleep(50'000);
    }
}

TEST(TrayActions, ExportedMenuShowsTicksPlainItemsAndTheDisabledHeaderBothWays)
{
    g_autofree gchar* icon_folder = g_dir_make_tmp("orvane-tray-XXXXXX", nullptr);
    ASSERT_NE(icon_folder, nullptr);
    const std::string icons = icon_folder;
    Exported run;
    g_autoptr(GtkApplication) app = gtk_application_new(app_id, G_APPLICATION_DEFAULT_FLAGS);
    std::unique_ptr<Tray> tray;

    auto on_activate = [&] {
        tray = std::make_unique<Tray>(
            app, app_id, tray_menu_entries({{"power", false}}, 125, hud_display_menu("", {"eDP-1", "LG TV"})),
            [&](std::string_view id, std::optional<bool> mark) {
                run.choices.push_back(std::string(id) + (!mark ? "" : *mark ? "=on" : "=off"));
            },
            icons);
        g_application_hold(G_APPLICATION(app));
        // The item's path ends in the application id with its dots turned into underscores.
        const std::string item_path = std::string("/org/ayatana/NotificationItem/") + "app_orvane_TrayTest";
        auto property = [&](const char* name) {
            return bus_call(item_path,
                            {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name});
        };
        run.id = property("Id");
        std::string menu_path = property("Menu");
        // "(<objectpath '/org/...'>,)"
        auto quote = menu_path.find('\'');
        // Takes what is between the first two quotes of the reply. Without a quote the path is
        // empty, and the layouts fail to match instead of substr being given a bad position.
        menu_path = quote == std::string::npos
                        ? ""
                        : menu_path.substr(quote + 1, menu_path.find('\'', quote + 1) - quote - 1);

        // Item numbers by label from the first layout, needed because a host's click names an item
        // by number.
        std::map<std::string, int> ids;
        auto any = [](const std::vector<std::string>& items) { return items.size() > 1; };
        run.at_start = layout_when(menu_path, any, &ids);
        // A host's click on "Gradient", then the power panel switched on through its action.
        bus_call(menu_path,
                 {"com.canonical.dbusmenu.Event", std::to_string(ids["Gradient"]), "clicked", "<0>", "0"});
        // Gradient is ticked at the start, so the click has to clear it; the wait is for the drawn
        // tick, not just for the call to return.
        auto gradient_off = [](const std::vector<std::string>& items) {
            return std::find(items.begin(), items.end(), "Gradient checkmark [ ]") != items.end();
        };
        run.after_menu_click = layout_when(menu_path, gradient_off);
        // Read from the tray itself, to show that the click changed the action and not just the
        // drawing.
        run.gradient_action = tray->check_mark("gradient");
        actions_call({"org.gtk.Actions.Activate", "power", "[]", "{}"});
        auto power_on = [](const std::vector<std::string>& items) {
            return std::find(items.begin(), items.end(), "Power checkmark [x]") != items.end();
        };
        run.after_action = layout_when(menu_path, power_on);
        // A host's click on "200 %", then 150 % chosen through the group's action.
        bus_call(menu_path,
                 {"com.canonical.dbusmenu.Event", std::to_string(ids["200 %"]), "clicked", "<0>", "0"});
        // The line is captured by value, so the returned predicate can outlive the argument.
        auto has = [](std::string line) {
            return [line](const std::vector<std::string>& items) {
                return std::find(items.begin(), items.end(), line) != items.end();
            };
        };
        run.after_size_click = layout_when(menu_path, has("  200 % radio [x]"));
        actions_call({"org.gtk.Actions.Activate", "hud-size", "[<'hud_size_150'>]", "{}"});
        // Sent after the valid size: if it were taken, the tick would leave 150 % and an extra
        // choice would be recorded.
        actions_call({"org.gtk.Actions.Activate", "hud-size", "[<'hud_size_175'>]", "{}"}); // not an item
        run.after_size_action = layout_when(menu_path, has("  150 % radio [x]"));
        // A host's click on a display; the display leaves and comes back: the items follow.
        bus_call(menu_path,
                 {"com.canonical.dbusmenu.Event", std::to_string(ids["LG TV"]), "clicked", "<0>", "0"});
        run.after_display_click = layout_when(menu_path, has("  LG TV radio [x]"));
        // The chosen display is gone from the list, yet it stays in the menu, ticked, greyed and
        // marked as not connected, so the choice is still visible.
        tray->replace_submenu(hud_display_menu("LG TV", {"eDP-1"}));
        run.after_unplug = layout_when(menu_path, has("  LG TV (not connected) radio [x] (disabled)"));
        tray->replace_submenu(hud_display_menu("LG TV", {"eDP-1", "LG TV"}));
        run.after_replug = layout_when(menu_path, has("  LG TV radio [x]"));
        // The submenu was replaced, so its numbers may have changed. Clearing first keeps an old
        // number from being clicked by mistake.
        ids.clear();
        layout_when(menu_path, has("  LG TV radio [x]"), &ids);
        // The new items are live: choosing the primary display through the menu still works.
        bus_call(menu_path, {"com.canonical.dbusmenu.Event", std::to_string(ids["Primary display"]),
                             "clicked", "<0>", "0"});
        // The result is not kept: the wait lets the click take effect, and the later layouts and
        // the choices show that it did.
        layout_when(menu_path, has("  Primary display radio [x]"));
        // The HUD's toggle follows the ride: its label and whether it can be chosen change.
        tray->update_item("toggle_hud", "Hide HUD", true);
        run.after_toggle_update = layout_when(menu_path, has("Hide HUD"));
        // The label is now "Hide HUD", but the number was stored under the old one. The click
        // works because the update keeps the item and its number.
        bus_call(menu_path,
                 {"com.canonical.dbusmenu.Event", std::to_string(ids["Show HUD"]), "clicked", "<0>", "0"});
        // The action is spelled with a hyphen where the item's id has an underscore. With the
        // click before it, this makes the two "toggle_hud" choices expected below.
        actions_call({"org.gtk.Actions.Activate", "toggle-hud", "[]", "{}"});
        tray->update_item("toggle_hud", "Show HUD", false);
        run.after_toggle_greyed = layout_when(menu_path, has("Show HUD (disabled)"));
        actions_call({"org.gtk.Actions.Activate", "toggle-hud", "[]", "{}"}); // greyed: ignored
        // The settings window's switch: the drawn tick follows; items without a mark refuse it.
        run.set_answers = {tray->set_check_mark("distance", false), tray->set_check_mark("settings", true),
                           tray->set_check_mark("hud_size_100", true), tray->set_check_mark("nothing", true)};
        // The tick set from outside goes through the same path as a choice, which is why
        // "distance=off" is among the choices.
        run.after_set_from_outside = layout_when(menu_path, has("Distance checkmark [ ]"));
        tray.reset();
        g_application_release(G_APPLICATION(app));
    };
    using Callback = decltype(on_activate);
    g_signal_connect(app, "activate",
                     G_CALLBACK(+[](GApplication*, gpointer f) { (*static_cast<Callback*>(f))(); }),
                     &on_activate);
    EXPECT_EQ(g_application_run(G_APPLICATION(app), 0, nullptr), 0);
    std::filesystem::remove_all(icons);

    // gdbus prints the value as a one-element tuple and ends it with a newline.
    EXPECT_EQ(run.id, std::string("(<'") + app_id + "'>,)\n");
    EXPECT_EQ(run.at_start, expected_menu(false, true));
    EXPECT_EQ(run.after_menu_click, expected_menu(false, false));
    EXPECT_EQ(run.gradient_action, false) << "the host's click reaches the action";
    EXPECT_EQ(run.after_action, expected_menu(true, false));
    EXPECT_EQ(run.after_size_click, expected_menu(true, false, 200));
    EXPECT_EQ(run.after_size_action, expected_menu(true, false, 150));
    EXPECT_EQ(run.after_display_click,
              expected_menu(true, false, 150,
                            {"  Primary display radio [ ]", "  eDP-1 radio [ ]", "  LG TV radio [x]"}));
    EXPECT_EQ(run.after_unplug, expected_menu(true, false, 150,
                                              {"  Primary display radio [ ]", "  eDP-1 radio [ ]",
                                               "  LG TV (not connected) radio [x] (disabled)"}));
    // Plugging the display back in brings back exactly the menu from before it left.
    EXPECT_EQ(run.after_replug, run.after_display_click);
    EXPECT_EQ(run.after_set_from_outside,
              expected_menu(true, false, 150, primary_of_two, "Show HUD (disabled)", false));
    // In order: a check item is set; a plain item, a radio item and an unknown id are refused.
    EXPECT_EQ(run.set_answers, (std::vector<bool>{true, false, false, false}));
    const auto primary_of_two_chosen =
        std::vector<std::string>{"  Primary display radio [x]", "  eDP-1 radio [ ]", "  LG TV radio [ ]"};
    EXPECT_EQ(run.after_toggle_update, expected_menu(true, false, 150, primary_of_two_chosen, "Hide HUD"));
    EXPECT_EQ(run.after_toggle_greyed, expected_menu(true, false, 150, primary_of_two_chosen));
    // Nine choices in the order made. The size that is not an item and the toggle used while
    // greyed are absent, and so are the submenu replacements and label updates, which are not
    // choices.
    EXPECT_EQ(run.choices,
              (std::vector<std::string>{"gradient=off", "power=on", "hud_size_200=on", "hud_size_150=on",
                                        "hud_display:LG TV=on", "hud_display_primary=on", "toggle_hud",
                                        "toggle_hud", "distance=off"}))
        << "a host's click and the action choose the toggle while it can be chosen";
}

} // namespace
} // namespace orvane
