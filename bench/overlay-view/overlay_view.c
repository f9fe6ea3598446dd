// The floor of the HUD's shape: one WebKitGTK view with a clear background in one undecorated,
// screen-sized, transparent window, loading the page named on the command line. Nothing else.
//
//   overlay-view URI
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: overlay-view URI\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
    if (visual)
        gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_window_set_title(GTK_WINDOW(window), "Overlay view");
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    gtk_window_set_default_size(GTK_WINDOW(window), area.width, area.height);
    gtk_window_move(GTK_WINDOW(window), area.x, area.y);
    GtkWidget* view = webkit_web_view_new();
    const GdkRGBA clear = {0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
