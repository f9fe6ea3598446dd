#include "lib/tray.h"

#include "lib/tray_icon_files.h"
#include "lib/tray_indicator.h"

#include <algorithm>
#include <fstream>

namespace orvane {
namespace {

// Writes the tray's icon files into `folder`, the icon theme path the indicator announces.
void write_icons(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (std::size_t i = 0; i < tray_icon_files_count; ++i) {
        const auto& file = tray_icon_files[i];
        std::ofstream out(folder / file.path.substr(1), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data.data()),
                  static_cast<std::streamsize>(file.data.size()));
        if (!out.flush())
            throw TrayError("cannot write the tray icons into " + folder.string());
    }
}

} // namespace

// One menu item's action and the menu item that shows it, with what their callbacks need.
struct Tray::Item {
    Tray* tray;
    std::string id;
    std::unique_ptr<GSimpleAction, ObjectUnref> action;
    GtkWidget* widget = nullptr; // owned by the menu
    bool syncing = false;        // set while the action's state is copied onto the check item
};

std::string Tray::action_name(std::string_view id)
{
    std::string name(id);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

Tray::Tray(GtkApplication* app, std::string_view indicator_id, const std::vector<TrayEntry>& entries,
           ChoiceHandler on_choice, const std::filesystem::path& icon_folder)
    : app_(app), on_choice_(std::move(on_choice))
{
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_.reset(GTK_WIDGET(g_object_ref_sink(menu)));
    for (const auto& entry : entries) {
        if (entry.kind == TrayEntry::Kind::separator) {
            GtkWidget* separator = gtk_separator_menu_item_new();
            gtk_widget_show(separator);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
            continue;
        }
        std::string name = action_name(entry.id);
        if (!g_action_name_is_valid(name.c_str()))
            throw TrayError("invalid tray menu item \"" + entry.id + "\"");
        GSimpleAction* action =
            entry.kind == TrayEntry::Kind::check
                ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(entry.checked))
                : g_simple_action_new(name.c_str(), nullptr);
        g_simple_action_set_enabled(action, entry.enabled);
        auto& item = *items_.emplace_back(std::make_unique<Item>(Item{this, entry.id, {action, {}}}));
        g_signal_connect(action, "activate", G_CALLBACK(on_activate), &item);
        if (entry.kind == TrayEntry::Kind::check) {
            g_signal_connect(action, "change-state", G_CALLBACK(on_change_state), &item);
            g_signal_connect(action, "notify::state", G_CALLBACK(on_state_notify), &item);
        }
        item.widget = menu_item_for(item, entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item.widget);
    }

    write_icons(icon_folder);
    AppIndicator* indicator =
        new_tray_indicator(indicator_id, tray_symbolic_icon,
                           icon_folder / (std::string(tray_colour_icon) + ".svg"), icon_folder);
    if (!indicator)
        throw TrayError("cannot create the tray icon");
    indicator_.reset(G_OBJECT(indicator));
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);

    // Only a complete tray publishes its actions.
    for (const auto& item : items_)
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(item->action.get()));
}

// A check item for a panel, a plain item for everything else; labels are shown as written.
GtkWidget* Tray::menu_item_for(Item& item, const TrayEntry& entry)
{
    GtkWidget* widget;
    if (entry.kind == TrayEntry::Kind::check) {
        widget = gtk_check_menu_item_new_with_label(entry.label.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), entry.checked);
        g_signal_connect(widget, "toggled", G_CALLBACK(on_menu_item_toggled), &item);
    } else {
        widget = gtk_menu_item_new_with_label(entry.label.c_str());
        g_signal_connect(widget, "activate", G_CALLBACK(on_menu_item_activate), &item);
    }
    gtk_widget_set_sensitive(widget, entry.enabled);
    gtk_widget_show(widget);
    return widget;
}

Tray::~Tray()
{
    indicator_.reset();
    for (const auto& item : items_) {
        g_signal_handlers_disconnect_by_data(item->action.get(), item.get());
        if (item->widget)
            g_signal_handlers_disconnect_by_data(item->widget, item.get());
        g_action_map_remove_action(G_ACTION_MAP(app_), action_name(item->id).c_str());
    }
}

std::optional<bool> Tray::check_mark(std::string_view id) const
{
    for (const auto& item : items_) {
        if (item->id != id)
            continue;
        g_autoptr(GVariant) state = g_action_get_state(G_ACTION(item->action.get()));
        if (state && g_variant_is_of_type(state, G_VARIANT_TYPE_BOOLEAN))
            return g_variant_get_boolean(state);
    }
    return std::nullopt;
}

void Tray::on_activate(GSimpleAction* action, GVariant*, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    // A click flips a check mark before the choice is handled.
    g_autoptr(GVariant) state = g_action_get_state(G_ACTION(action));
    if (state)
        g_simple_action_set_state(action, g_variant_new_boolean(!g_variant_get_boolean(state)));
    try {
        item->tray->on_choice_(item->id, item->tray->check_mark(item->id));
    } catch (...) {
        // Nothing may unwind into GLib; a failed choice has no further effect.
    }
}

void Tray::on_change_state(GSimpleAction* action, GVariant* value, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    g_simple_action_set_state(action, value);
    try {
        item->tray->on_choice_(item->id, item->tray->check_mark(item->id));
    } catch (...) {
    }
}

// The action's state changed, by a click or from outside: the check item follows.
void Tray::on_state_notify(GObject* action, GParamSpec*, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    g_autoptr(GVariant) state = g_action_get_state(G_ACTION(action));
    if (!state || !item->widget)
        return;
    item->syncing = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item->widget), g_variant_get_boolean(state));
    item->syncing = false;
}

// The check item was clicked in a tray host: the action takes the item's new mark.
void Tray::on_menu_item_toggled(GtkCheckMenuItem* widget, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    if (!item->syncing)
        g_action_change_state(G_ACTION(item->action.get()),
                              g_variant_new_boolean(gtk_check_menu_item_get_active(widget)));
}

void Tray::on_menu_item_activate(GtkMenuItem*, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    g_action_activate(G_ACTION(item->action.get()), nullptr);
}

} // namespace orvane
