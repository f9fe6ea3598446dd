/*
 * Builds a GTK menu from tray entries and keeps its widgets and the application's actions in step.
 * An Item ties one widget to its action, and the static callbacks get the Item as their data. A
 * click on a check or radio item asks the action to change state; on_change_state stores the
 * state, on_state_notify copies it to the widgets, and then the choice handler runs. Plain items
 * and activations from outside arrive in on_activate. The callbacks hold raw Item pointers, so
 * handlers are disconnected before an Item is freed.
 */
#include "tray/tray.h"

#include "tray/tray_icon_files.h"
#include "tray/tray_indicator.h"

#include <algorithm>
#include <fstream>

namespace orvane {
namespace {

// Writes the tray's icon files into `folder`, the icon theme path the indicator announces.
void write_icons(const std::filesystem::path& folder)
{
    // The error code is not looked at: without the folder, opening the first file fails and the
    // check below throws.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (std::size_t i = 0; i < tray_icon_files_count; ++i) {
        const auto& file = tray_icon_files[i];
        // The path's first character is dropped, because joining an absolute path would make
        // operator/ discard `folder`.
        std::ofstream out(folder / file.path.substr(1), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data.data()),
                  static_cast<std::streamsize>(file.data.size()));
        // Writes are buffered, so a full disk may show only at the flush; the stream's destructor
        // would swallow that error.
        if (!out.flush())
            throw TrayError("cannot write the tray icons into " + folder.string());
    }
}

} // namespace

// One menu item's action and the menu item that shows it, with what their callbacks need.
struct Tray::Item {
    // The GLib callbacks are static functions, and reach the tray through this pointer.
    Tray* tray;
    std::string id;
    std::unique_ptr<GSimpleAction, ObjectUnref> action; // a radio group's items share theirs
    GtkWidget* widget = nullptr;                        // owned by the menu
    bool syncing = false;   // set while the action's state is copied onto the check item
    std::string group = {}; // radio items: the group, whose action's state is the chosen item's id
};

// "hud_size" becomes "hud-size". Ids that differ only in "_" and "-" would share a name, so the
// mapping cannot be reversed and the Item keeps its own id.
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
    // A new widget has a floating reference. Sinking it first makes the tray the owner, so the
    // menu is released if a later step throws.
    gtk_menu_.reset(GTK_WIDGET(g_object_ref_sink(menu)));
    append_entries(menu, entries);

    // The files must exist before the indicator is created, since it is given their paths.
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

// Submenus recurse into this function, so items at every depth land in the one flat list `items_`.
// The new actions are not published here: the constructor and replace_submenu do that once all
// entries have been built.
void Tray::append_entries(GtkWidget* menu, const std::vector<TrayEntry>& entries)
{
    for (const auto& entry : entries) {
        if (entry.kind == TrayEntry::Kind::separator) {
            GtkWidget* separator = gtk_separator_menu_item_new();
            gtk_widget_show(separator);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
            continue;
        }
        if (entry.kind == TrayEntry::Kind::submenu) {
            GtkWidget* submenu = gtk_menu_new();
            // The children are stored so that replace_submenu can later compare them with the new
            // ones.
            submenus_[entry.id] = {submenu, entry.children};
            append_entries(submenu, entry.children);
            GtkWidget* widget = gtk_menu_item_new_with_label(entry.label.c_str());
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            gtk_widget_show(widget);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
            continue;
        }
        const bool radio = entry.kind == TrayEntry::Kind::radio;
        // Radio entries take the group's name, so the whole group answers to a single action.
        std::string name = action_name(radio ? entry.group : entry.id);
        if (!g_action_name_is_valid(name.c_str()))
            throw TrayError("invalid tray menu item \"" + entry.id + "\"");
        // A radio group's first item creates the group's action: its state is the chosen item's id.
        Item* first_of_group = nullptr;
        for (const auto& other : items_)
            if (radio && other->group == entry.group)
                first_of_group = first_of_group ? first_of_group : other.get();
        GSimpleAction* action;
        if (first_of_group) {
            // Each Item releases one reference when it is destroyed, so an Item that shares the
            // group's action needs a reference of its own.
            action = G_SIMPLE_ACTION(g_object_ref(first_of_group->action.get()));
        } else if (radio) {
            action =
                g_simple_action_new_stateful(name.c_str(), G_VARIANT_TYPE_STRING, g_variant_new_string(""));
        } else if (entry.kind == TrayEntry::Kind::check) {
            action =
                g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(entry.checked));
        } else {
            action = g_simple_action_new(name.c_str(), nullptr);
        }
        if (radio && entry.checked)
            g_simple_action_set_state(action, g_variant_new_string(entry.id.c_str()));
        // A radio group's action stays enabled: its disabled items are only drawn so.
        if (!radio)
            g_simple_action_set_enabled(action, entry.enabled);
        // The Item takes over the action's reference. It lives on the heap so that its address,
        // handed to the signals below, stays the same when `items_` grows.
        auto& item = *items_.emplace_back(std::make_unique<Item>(Item{this, entry.id, {action, {}}}));
        item.group = radio ? entry.group : "";
        // A group of three radio items gets one "activate" and one "change-state" handler, with
        // the first item as data, but three "notify::state" handlers. More of the former would
        // handle one choice several times; fewer of the latter would leave widgets behind.
        if (!first_of_group) {
            g_signal_connect(action, "activate", G_CALLBACK(on_activate), &item);
            // With this handler connected, GSimpleAction no longer stores a requested state by
            // itself; on_change_state has to do it.
            if (entry.kind != TrayEntry::Kind::item)
                g_signal_connect(action, "change-state", G_CALLBACK(on_change_state), &item);
        }
        if (entry.kind != TrayEntry::Kind::item)
            g_signal_connect(action, "notify::state", G_CALLBACK(on_state_notify), &item);
        item.widget = menu_item_for(item, entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item.widget);
    }
}

// A check item for a panel, a radio item for a choice among several, a plain item for everything
// else; labels are shown as written.
GtkWidget* Tray::menu_item_for(Item& item, const TrayEntry& entry)
{
    GtkWidget* widget;
    if (entry.kind == TrayEntry::Kind::radio) {
        // `item` is already in `items_` but has no widget yet, so only its siblings count. Any
        // sibling yields the whole GTK group; for the first radio item the list stays null, which
        // starts a new group.
        GSList* group = nullptr;
        for (const auto& other : items_)
            if (other.get() != &item && other->group == item.group && other->widget)
                group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(other->widget));
        widget = gtk_radio_menu_item_new_with_label(group, entry.label.c_str());
        // The mark is set before "toggled" is connected, so the initial mark is not taken for a
        // choice.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), entry.checked);
        g_signal_connect(widget, "toggled", G_CALLBACK(on_menu_item_toggled), &item);
    } else if (entry.kind == TrayEntry::Kind::check) {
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

// An id that names no submenu is ignored.
void Tray::replace_submenu(const TrayEntry& entry)
{
    auto found = submenus_.find(entry.id);
    if (found == submenus_.end())
        return;
    auto& [submenu, children] = found->second;
    // `checked` is left out on purpose: if A was chosen and now B is, the lists still count as
    // equal and only the state becomes "B". Setting the state directly bypasses on_change_state,
    // so the choice handler is not called.
    auto same_item = [](const TrayEntry& a, const TrayEntry& b) {
        return a.kind == b.kind && a.id == b.id && a.label == b.label && a.enabled == b.enabled &&
               a.group == b.group;
    };
    const bool same_items =
        std::equal(children.begin(), children.end(), entry.children.begin(), entry.children.end(), same_item);
    // Stored on both paths, so that the next call compares with what the menu shows now.
    children = entry.children;
    if (same_items) {
        // Only the choice moved: the group's state carries it to the radio items.
        for (const auto& child : children)
            if (child.kind == TrayEntry::Kind::radio && child.checked)
                for (const auto& item : items_)
                    if (item->id == child.id && item->group == child.group)
                        g_simple_action_set_state(item->action.get(), g_variant_new_string(child.id.c_str()));
        return;
    }
    for (auto it = items_.begin(); it != items_.end();) {
        Item& item = **it;
        if (!item.widget || gtk_widget_get_parent(item.widget) != submenu) {
            ++it;
            continue;
        }
        // Handlers go first, as they point to the Item erased below. Radio items sharing an action
        // remove the same name repeatedly, which does nothing after the first time.
        g_signal_handlers_disconnect_by_data(item.action.get(), &item);
        g_signal_handlers_disconnect_by_data(item.widget, &item);
        g_action_map_remove_action(G_ACTION_MAP(app_), g_action_get_name(G_ACTION(item.action.get())));
        gtk_widget_destroy(item.widget);
        it = items_.erase(it);
    }
    // New items are appended, so they start at this index: with 7 items kept and 4 added, the
    // actions at 7 to 10 are published.
    const std::size_t kept = items_.size();
    append_entries(submenu, children);
    for (std::size_t i = kept; i < items_.size(); ++i)
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(items_[i]->action.get()));
}

void Tray::update_item(std::string_view id, const std::string& label, bool enabled)
{
    for (const auto& item : items_) {
        // Radio items are skipped because their action belongs to the whole group, and disabling
        // it would disable the others too.
        if (item->id != id || !item->widget || !item->group.empty())
            continue;
        gtk_menu_item_set_label(GTK_MENU_ITEM(item->widget), label.c_str());
        gtk_widget_set_sensitive(item->widget, enabled);
        g_simple_action_set_enabled(item->action.get(), enabled);
    }
}

Tray::~Tray()
{
    // The indicator is released before the items it shows are taken apart. `app_` is a plain
    // pointer without a reference, so the application must outlive the tray.
    indicator_.reset();
    for (const auto& item : items_) {
        // Others may still hold a reference to the action, so its handlers must not be left
        // pointing to a freed Item.
        g_signal_handlers_disconnect_by_data(item->action.get(), item.get());
        if (item->widget)
            g_signal_handlers_disconnect_by_data(item->widget, item.get());
        g_action_map_remove_action(G_ACTION_MAP(app_), g_action_get_name(G_ACTION(item->action.get())));
    }
}

std::optional<bool> Tray::check_mark(std::string_view id) const
{
    for (const auto& item : items_) {
        if (item->id != id)
            continue;
        // A plain item's action has no state, so the search ends with nothing. For a radio group
        // whose state is "b", item "b" gives true and item "a" false.
        g_autoptr(GVariant) state = g_action_get_state(G_ACTION(item->action.get()));
        if (state && g_variant_is_of_type(state, G_VARIANT_TYPE_BOOLEAN))
            return g_variant_get_boolean(state);
        if (state && g_variant_is_of_type(state, G_VARIANT_TYPE_STRING))
            return item->id == g_variant_get_string(state, nullptr);
    }
    return std::nullopt;
}

bool Tray::set_check_mark(std::string_view id, bool on)
{
    for (const auto& item : items_) {
        if (item->id != id || !item->group.empty())
            continue;
        // The state type is null for a plain item, which has no mark to set.
        const GVariantType* type = g_action_get_state_type(G_ACTION(item->action.get()));
        if (!type || !g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
            return false;
        // As org.gtk.Actions' SetState does: the item follows the state, the handler is told.
        g_action_change_state(G_ACTION(item->action.get()), g_variant_new_boolean(on));
        // True also when the mark was already as asked; the handler is told in that case as well.
        return true;
    }
    return false;
}

void Tray::on_activate(GSimpleAction* action, GVariant* parameter, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    if (!item->group.empty()) {
        // A radio group's action is activated with the chosen item's id.
        if (parameter && g_variant_is_of_type(parameter, G_VARIANT_TYPE_STRING))
            on_change_state(action, parameter, data);
        return;
    }
    // A click flips a check mark before the choice is handled.
    g_autoptr(GVariant) state = g_action_get_state(G_ACTION(action));
    // The state is set directly rather than by a change request, so on_change_state does not run
    // and the choice is handled once, below. By then check_mark returns the new mark.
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
    if (!item->group.empty()) {
        // Only one of the group's own items can be chosen; choosing the chosen one again does nothing.
        std::string chosen = g_variant_get_string(value, nullptr);
        // `item` is the group's first item whichever one was chosen, so the chosen one is looked
        // up by its id.
        Item* choice = nullptr;
        for (const auto& other : item->tray->items_)
            if (other->group == item->group && other->id == chosen)
                choice = other.get();
        g_autoptr(GVariant) state = g_action_get_state(G_ACTION(action));
        if (!choice || chosen == g_variant_get_string(state, nullptr))
            return;
        g_simple_action_set_state(action, value);
        try {
            item->tray->on_choice_(choice->id, true);
        } catch (...) {
        }
        return;
    }
    // The state is stored first, because check_mark reads it back for the handler.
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
    const bool on = g_variant_is_of_type(state, G_VARIANT_TYPE_STRING)
                        ? item->id == g_variant_get_string(state, nullptr)
                        : g_variant_get_boolean(state);
    // Setting the widget emits "toggled"; the flag keeps on_menu_item_toggled from sending the
    // same change back to the action.
    item->syncing = true;
    // A radio item is only switched on here, and GTK then switches off the one chosen before.
    // Check items are set both ways.
    if (on || item->group.empty())
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item->widget), on);
    item->syncing = false;
}

// The check item was clicked in a tray host: the action takes the item's new mark.
void Tray::on_menu_item_toggled(GtkCheckMenuItem* widget, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    if (item->syncing)
        return;
    if (item->group.empty())
        g_action_change_state(G_ACTION(item->action.get()),
                              g_variant_new_boolean(gtk_check_menu_item_get_active(widget)));
    else if (gtk_check_menu_item_get_active(widget)) // the item that was left toggles too
        g_action_change_state(G_ACTION(item->action.get()), g_variant_new_string(item->id.c_str()));
}

void Tray::on_menu_item_activate(GtkMenuItem*, gpointer data)
{
    auto* item = static_cast<Item*>(data);
    // Going through the action lets a menu click and a call from outside meet in on_activate; a
    // disabled action ignores it.
    g_action_activate(G_ACTION(item->action.get()), nullptr);
}

} // namespace orvane
