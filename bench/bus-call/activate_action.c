// Activates a string-parameter action of a GApplication on the session bus, one call per
// NUL-terminated record of standard input (records may hold newlines and exceed the command
// line's limits, unlike `gdbus call`). Prints the monotonic time in microseconds at which each
// call was answered, one per line.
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
        gsize length = 0;
        g_autofree char* line = g_data_input_stream_read_upto(in, "", 1, &length, NULL, NULL);
        g_autoptr(GError) end = NULL;
        g_data_input_stream_read_byte(in, NULL, &end); // the NUL; none at the end of the input
        if (!line || end)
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
