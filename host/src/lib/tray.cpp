#include "lib/tray.h"

#include "lib/tray_icon_image.h"

#include <libayatana-appindicator/app-indicator.h>

#include <algorithm>
#include <fstream>

namespace orvane {
namespace {

constexpr const char* icon_name = "orvane-tray-symbolic";

void write_icon(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / (std::string(icon_name) + ".png"), std::ios::binary | std::ios::trunc);
    out << tray_icon_png();
    if (!out.flush())
        throw TrayError("cannot write the tray icon into " + folder.string());
}

} // namespace

// One menu item's action, with what its callbacks need.
struct Tray::Item {
    Tray* tray;
    std::string id;
    std::unique_ptr<GSimpleAction, ObjectUnref> action;
};

std::string Tray::action_name(std::string_view id)
{
    std::string name(id);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

Tray::Tray(GtkApplication* app, const std::vector<TrayEntry>& entries, ChoiceHandler on_choice,
           const std::filesystem::path& icon_folder)
    : app_(app), on_choice_(std::move(on_choice)), menu_(g_menu_new())
{
    // Separators split the menu into sections.
    std::unique_ptr<GMenu, ObjectUnref> section(g_menu_new());
    for (const auto& entry : entries) {
        if (entry.kind == TrayEntry::Kind::separator) {
            g_menu_append_section(menu_.get(), nullptr, G_MENU_MODEL(section.get()));
            section.reset(g_menu_new());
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
        auto& item = items_.emplace_back(std::make_unique<Item>(Item{this, entry.id, {action, {}}}));
        g_signal_connect(action, "activate", G_CALLBACK(on_activate), item.get());
        if (entry.kind == TrayEntry::Kind::check)
            g_signal_connect(action, "change-state", G_CALLBACK(on_change_state), item.get());
        g_menu_append(section.get(), entry.label.c_str(), ("app." + name).c_str());
    }
    g_menu_append_section(menu_.get(), nullptr, G_MENU_MODEL(section.get()));

    write_icon(icon_folder);
    GtkWidget* gtk_menu = gtk_menu_new_from_model(G_MENU_MODEL(menu_.get()));
    if (!gtk_menu)
        throw TrayError("cannot create the tray menu");
    gtk_menu_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu)));
    gtk_widget_insert_action_group(gtk_menu_.get(), "app", G_ACTION_GROUP(app_));

    AppIndicator* indicator = app_indicator_new_with_path(
        "main", icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder.c_str());
    if (!indicator)
        throw TrayError("cannot create the tray icon");
    indicator_.reset(G_OBJECT(indicator));
    app_indicator_set_menu(indicator, GTK_MENU(gtk_menu_.get()));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);

    // Only a complete tray publishes its actions.
    for (const auto& item : items_)
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(item->action.get()));
}

Tray::~Tray()
{
    for (const auto& item : items_) {
        g_signal_handlers_disconnect_by_data(item->action.get(), item.get());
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

} // namespace orvane
