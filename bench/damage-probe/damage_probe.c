// A probe of this WebKitGTK's damage tracking: bench/overlay-view (one clear view in a screen-sized
// transparent window) with WebKit features set from the environment, or the list of every feature.
//
//   gcc -O2 -o build/bench/damage-probe bench/damage-probe/damage_probe.c \
//       $(pkg-config --cflags --libs webkit2gtk-4.1)
//   damage-probe --features        identifier, default value and category of each feature
//   PROBE_FEATURES=UseDamagingInformationForCompositing=1,UnifyDamagedRegions=0 damage-probe URI
//   PROBE_OPAQUE=1 ...             the view keeps its opaque white background
//
// Pages to load: bench/pages/tick-corner.html (one tile ticking) and bench/pages/kept-groups.html
// (five groups, one ticking; ?keep=translate|opacity moves every group by nothing in each frame).
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void list_features(void)
{
    WebKitFeatureList* list = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(list); i++) {
        WebKitFeature* f = webkit_feature_list_get(list, i);
        printf("%s\t%d\t%s\n", webkit_feature_get_identifier(f), webkit_feature_get_default_value(f),
               webkit_feature_get_category(f));
    }
    webkit_feature_list_unref(list);
}

static void set_features(WebKitSettings* settings, const char* choices)
{
    WebKitFeatureList* list = webkit_settings_get_all_features();
    gchar** items = g_strsplit(choices, ",", -1);
    for (gchar** item = items; *item; item++) {
        gchar** pair = g_strsplit(*item, "=", 2);
        gboolean found = FALSE;
        for (gsize i = 0; pair[0] && pair[1] && i < webkit_feature_list_get_length(list); i++) {
            WebKitFeature* f = webkit_feature_list_get(list, i);
            if (!strcmp(webkit_feature_get_identifier(f), pair[0])) {
                webkit_settings_set_feature_enabled(settings, f, atoi(pair[1]));
                found = TRUE;
            }
        }
        if (**item && !found)
            g_printerr("damage-probe: no feature %s\n", *item);
        g_strfreev(pair);
    }
    g_strfreev(items);
    webkit_feature_list_unref(list);
}

int main(int argc, char** argv)
{
    if (argc == 2 && !strcmp(argv[1], "--features")) {
        list_features();
        return 0;
    }
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: damage-probe --features | damage-probe URI\n");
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
    WebKitSettings* settings = webkit_settings_new();
    if (getenv("PROBE_FEATURES"))
        set_features(settings, getenv("PROBE_FEATURES"));
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, NULL));
    g_object_unref(settings);
    if (!getenv("PROBE_OPAQUE")) {
        const GdkRGBA clear = {0, 0, 0, 0};
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
