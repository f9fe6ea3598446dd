// The floor of this architecture: one GTK process with two WebKitGTK views, each in its own
// window, loading the pages named on the command line. Nothing else: no bridge, no tray.
//
//   two-view URI_A URI_B
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void open_view(const char* title, const char* uri, int x)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_window_move(GTK_WINDOW(window), x, 0);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 3) {
        g_printerr("usage: two-view URI_A URI_B\n");
        return 2;
    }
    open_view("Two view A", argv[1], 0);
    open_view("Two view B", argv[2], 820);
    gtk_main();
    return 0;
}
