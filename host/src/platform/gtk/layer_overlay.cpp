/*
 * Turns a GTK window into a layer-shell surface stretched over one output, and moves it whenever a
 * display is named or the window asks for its output to be looked up again.
 */
#include "platform/gtk/layer_overlay.h"

#include "platform/gtk/monitor_names.h"

#include <gtk-layer-shell.h>

#include <initializer_list>

namespace orvane {

bool LayerOverlay::supported()
{
    return gtk_layer_is_supported();
}

LayerOverlay::LayerOverlay(GtkWindow* window) : window_(window)
{
    // Must come before the window is realized, when its surface would get an ordinary role.
    gtk_layer_init_for_window(window_);
    gtk_layer_set_namespace(window_, "orvane-hud");
    gtk_layer_set_layer(window_, GTK_LAYER_SHELL_LAYER_OVERLAY);
    for (auto edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                      GTK_LAYER_SHELL_EDGE_BOTTOM})
        gtk_layer_set_anchor(window_, edge, TRUE);
    // Zero: keep clear of other surfaces' exclusive zones (the top panel) and reserve none.
    gtk_layer_set_exclusive_zone(window_, 0);
    gtk_layer_set_keyboard_mode(window_, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    follow_output();
}

void LayerOverlay::follow_output(std::string_view display)
{
    // The name is stored, so the overload without an argument can look the monitor up again later.
    display_ = display;
    follow_output();
}

void LayerOverlay::follow_output()
{
    gtk_layer_set_monitor(window_,
                          monitor_named_or_primary(gtk_widget_get_display(GTK_WIDGET(window_)), display_));
}

void LayerOverlay::take_keyboard_on_demand(bool on)
{
    gtk_layer_set_keyboard_mode(window_, on ? GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND
                                            : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
}

} // namespace orvane
