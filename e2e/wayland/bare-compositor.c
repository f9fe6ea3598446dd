/* A Wayland display that advertises no protocols at all, layer shell included: enough for a
 * client to connect and list the globals. Prints its socket name, then serves until killed. */
#include <stdio.h>
#include <wayland-server.h>

int main(void)
{
    struct wl_display* display = wl_display_create();
    const char* name = display ? wl_display_add_socket_auto(display) : NULL;
    if (!name)
        return 1;
    printf("%s\n", name);
    fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
