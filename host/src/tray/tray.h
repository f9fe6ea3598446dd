#pragma once

#include "tray/tray_menu_model.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct TrayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The tray icon and its menu. Each menu item is an action of the application ("app.power",
// "app.settings", ...), so the menu is also reachable through the desktop's org.gtk.Actions
// interface; panel items are boolean stateful actions whose state is the check mark. Tray hosts
// draw the menu from its dbusmenu export, which mirrors a GtkMenu: panel items are check items
// kept in step with their actions both ways, the others plain items. A radio group (the HUD's
// size, its display) is one action whose string state is the chosen item's id, shown as radio items in a
// submenu. The icon is the hill image, written once into `icon_folder` and shown as a symbolic icon.
class Tray {
  public:
    // Called for every chosen item, with its check mark after the click (nothing for plain items).
    using ChoiceHandler = std::function<void(std::string_view id, std::optional<bool> check_mark)>;

    // Throws TrayError when the icon, the menu or an item cannot be created.
    // `indicator_id` names the icon to tray hosts (the application's id).
    Tray(GtkApplication* app, std::string_view indicator_id, const std::vector<TrayEntry>& entries,
         ChoiceHandler on_choice, const std::filesystem::path& icon_folder);
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Puts `entry`'s items in place of those of the submenu with its id (built from the entries
    // given at construction). When only the chosen radio item differs the items stay and the
    // choice moves; otherwise the submenu's items and their actions are made anew. Never call it
    // from within a choice's handler.
    void replace_submenu(const TrayEntry& entry);

    // Gives a plain item a new label and makes it choosable or greyed (its action follows).
    void update_item(std::string_view id, const std::string& label, bool enabled);

    // The check mark of a panel item, or nothing for an unknown item or one without a mark.
    std::optional<bool> check_mark(std::string_view id) const;

    // Sets a check item's mark as a choice from outside the menu (the settings window) would: the
    // item follows and the choice is handled as a click's. False for an item without a mark.
    bool set_check_mark(std::string_view id, bool on);

    // The action behind a menu item: identifiers with "_" use "-", which action names allow.
    static std::string action_name(std::string_view id);

    struct Item;

  private:
    void append_entries(GtkWidget* menu, const std::vector<TrayEntry>& entries);
    static void on_activate(GSimpleAction* action, GVariant* parameter, gpointer item);
    static void on_change_state(GSimpleAction* action, GVariant* value, gpointer item);
    static void on_state_notify(GObject* action, GParamSpec*, gpointer item);
    static void on_menu_item_toggled(GtkCheckMenuItem* widget, gpointer item);
    static void on_menu_item_activate(GtkMenuItem* widget, gpointer item);
    GtkWidget* menu_item_for(Item& item, const TrayEntry& entry);

    GtkApplication* app_;
    ChoiceHandler on_choice_;
    std::vector<std::unique_ptr<Item>> items_;
    struct Submenu {
        GtkWidget* menu; // owned by the menu item it hangs from
        std::vector<TrayEntry> children;
    };
    std::map<std::string, Submenu, std::less<>> submenus_;
    struct ObjectUnref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    std::unique_ptr<GtkWidget, ObjectUnref> gtk_menu_;
    std::unique_ptr<GObject, ObjectUnref> indicator_;
};

} // namespace orvane
