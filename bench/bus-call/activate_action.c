// Activates a string-parameter action of a GApplication on the session bus, one call per line
// of standard input (lines can exceed the command line's limits, unlike `gdbus call`). Prints
// the monotonic time in microseconds at which each call was answered.
//
//   activate-action BUS_NAME OBJECT_PATH ACTION < calls
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        g_printerr("usage: activate-action BUS_NAME OBJECT_PATH ACTION < calls\n");
        return 2;
    }
    g_autoptr(GError) error = NULL;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus) {
        g_printerr("activate-action: %s\n", error->message);
        return 1;
    }
    g_autoptr(GDataInputStream) in = g_data_input_stream_new(g_unix_input_stream_new(0, FALSE));
    for (;;) {
        g_autofree char* line = g_data_input_stream_read_line_utf8(in, NULL, NULL, NULL);
        if (!line)
            break;
        GVariantBuilder parameter;
        g_variant_builder_init(&parameter, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&parameter, "v", g_variant_new_string(line));
        g_autoptr(GVariant) answer = g_dbus_connection_call_sync(
            bus, argv[1], argv[2], "org.gtk.Actions", "Activate",
            g_variant_new("(sava{sv})", argv[3], &parameter, NULL), NULL, G_DBUS_CALL_FLAGS_NONE, 60000, NULL, &error);
        if (!answer) {
            g_printerr("activate-action: %s\n", error->message);
            return 1;
        }
        printf("%" G_GINT64_FORMAT "\n", g_get_monotonic_time());
        fflush(stdout);
    }
    return 0;
}
