/*
 * Builds the application's tray from stored settings and the caller's callbacks, and ends the
 * event loop on request. The menu entries and a handler for their choices are made here and passed
 * to Tray, which keeps the handler for as long as it lives.
 */
#include "tray/app_tray.h"

#include "tray/tray_menu_handler.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace orvane {

void quit_application()
{
    // Without a default application there is no loop to end, and the call does nothing.
    if (GApplication* app = g_application_get_default())
        g_application_quit(app);
}

std::unique_ptr<Tray> install_app_tray(const nlohmann::json& visibility, const nlohmann::json& hud_size,
                                       HudDisplayChoice& display, EventEmitter& emitter,
                                       std::function<void()> show_settings,
                                       std::function<void(HudRequest)> ask_hud,
                                       std::function<void()> toggle_arrange, std::string_view app_id)
{
    GApplication* app = g_application_get_default();
    if (!app || !GTK_IS_APPLICATION(app))
        throw TrayError("the tray needs a running GtkApplication");

    // `display` is captured by reference, so it must outlive the returned tray; the function
    // arguments are moved in. A non-zero status goes through std::exit, which does not unwind the
    // stack, so objects on it are not destroyed.
    TrayMenuHandler handler(emitter, {std::move(show_settings),
                                      [](int status) {
                                          // Leaving the event loop lets every owner stop its work.
                                          if (status == 0)
                                              quit_application();
                                          else
                                              std::exit(status);
                                      },
                                      [&display](const std::string& name) { display.choose(name); },
                                      std::move(ask_hud), std::move(toggle_arrange)});
    auto icon_folder = std::filesystem::path(g_get_user_runtime_dir()) / std::string(app_id) / "icons";
    return std::make_unique<Tray>(
        GTK_APPLICATION(app), app_id,
        tray_menu_entries(visibility, hud_size, hud_display_menu(display.chosen(), display.display_names())),
        [handler = std::move(handler)](std::string_view id, std::optional<bool> mark) { handler(id, mark); },
        icon_folder);
}

} // namespace orvane
