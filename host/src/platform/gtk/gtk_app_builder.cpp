#include "platform/gtk/gtk_app_builder.h"

#include "config/host_resources.h"
#include "platform/gtk/display_session_probe.h"
#include "platform/gtk/page_confinement.h"
#include "platform/gtk/test_bridge_action.h"
#include "platform/gtk/ui_scheme.h"
#include "platform/hud_backend.h"

#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {
namespace {

void set_default_window_icon()
{
    auto rgba = default_window_icon_rgba();
    if (rgba.size() != window_icon_size * window_icon_size * 4)
        return;
    // The pixels are compiled into the program and live as long as it does.
    auto icon = adopt(gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, window_icon_size,
                                               window_icon_size, window_icon_size * 4, nullptr, nullptr));
    gtk_window_set_default_icon(icon.get());
}

// Decides how the HUD floats before GDK opens a display. Falling back to XWayland restricts
// this process's GDK to X11; child processes (the browser, a relaunch) choose for themselves.
HudBackend select_hud_backend()
{
    const char* forced = g_getenv(hud_backend_variable.data());
    auto choice = choose_hud_backend(forced ? forced : "", probe_display_session());
    for (const auto& line : choice.notices)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (choice.run_on_x11)
        gdk_set_allowed_backends("x11");
    return choice.backend;
}

gboolean on_termination_request(gpointer app)
{
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
}

} // namespace

std::unique_ptr<AppBuilder> make_app_builder()
{
    // The pages paint with the CPU; the compositor keeps the GPU. Painting the HUD is a few small
    // regions a second, and GPU painting keeps a texture cache in the web process (about 70 MiB,
    // measured) for it. The web processes inherit this; a value the user set stays. Set here,
    // before any thread that could read the environment is started.
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
    return std::make_unique<GtkAppBuilder>();
}

void GtkAppBuilder::stay_in_background()
{
    // The process lives without any visible window; only the settings window shows in the
    // taskbar, the HUD and the tray never do.
    if (app_ && !held_) {
        g_application_hold(G_APPLICATION(app_.get()));
        held_ = true;
    }
}

int GtkAppBuilder::run(const AppConfig& config, int argc, char** argv)
{
    config_ = &config;
    if (!g_application_id_is_valid(config.identity.app_id.c_str()))
        throw std::runtime_error("invalid application id \"" + config.identity.app_id + "\"");
    g_set_application_name(config.identity.product_name.c_str());
    const HudBackend hud_backend = select_hud_backend();
    app_ = adopt(gtk_application_new(config.identity.app_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    g_signal_connect_after(app_.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(app_.get(), "command-line", G_CALLBACK(on_command_line), this);
    shell_.attach(app_.get(), config.ui, bridge_, hud_backend);
    // A termination request ends the event loop, so that windows and web processes close cleanly.
    for (int signal : {SIGTERM, SIGINT})
        g_unix_signal_add(signal, on_termination_request, app_.get());

    const int status = g_application_run(G_APPLICATION(app_.get()), argc, argv);
    if (held_)
        g_application_release(G_APPLICATION(app_.get()));
    return exit_status_ != 0 ? exit_status_ : status;
}

void GtkAppBuilder::on_startup(GApplication* app, gpointer self)
{
    // Runs in the primary instance only, once the toolkit is initialised.
    auto* builder = static_cast<GtkAppBuilder*>(self);
    if (const int status = builder->first_instance_ ? builder->first_instance_() : 0; status != 0) {
        builder->exit_status_ = status;
        g_application_quit(app);
        return;
    }
    set_default_window_icon();
    add_test_bridge_action(app, builder->bridge_);
    confine_web_processes(webkit_web_context_get_default());
    register_ui_scheme(webkit_web_context_get_default());
    try {
        if (builder->setup_)
            builder->setup_();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane: setup failed: %s\n", e.what());
        builder->exit_status_ = 1;
        g_application_quit(app);
    }
}

int GtkAppBuilder::on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self)
{
    auto* builder = static_cast<GtkAppBuilder*>(self);
    if (!g_application_command_line_get_is_remote(command_line))
        return 0; // this process's own launch: the setup hook has done the work
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> arguments(argv, argv + argc);
    g_strfreev(argv);
    try {
        if (builder->second_launch_)
            builder->second_launch_(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[second-launch] %s\n", e.what());
    }
    return 0;
}

} // namespace orvane
