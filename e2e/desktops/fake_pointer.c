// A click at a point of the screen, through KWin's fake-input Wayland protocol (the one remote
// input programs use): the compositor moves its pointer there and presses the left button, so the
// click goes wherever KWin finds the pointer, as a rider's does.
//
//   fake_pointer X Y [move]   (logical pixels of the compositor's space; WAYLAND_DISPLAY names it;
//                             with "move" the pointer only moves there)
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && strcmp(argv[3], "move") == 0)) {
        fprintf(stderr, "usage: %s X Y [move]\n", argv[0]);
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "fake_pointer: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "orvane end-to-end tests", "clicks of a rider");
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(atof(argv[1])),
                                                    wl_fixed_from_double(atof(argv[2])));
    wl_display_roundtrip(display);
    // The compositor finds what is under the pointer as the motion arrives; a moment for it.
    const struct timespec moment = {0, 100 * 1000 * 1000};
    nanosleep(&moment, NULL);
    if (argc == 4) {
        wl_display_disconnect(display);
        return 0;
    }
    org_kde_kwin_fake_input_button(fake, BTN_LEFT, 1);
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_button(fake, BTN_LEFT, 0);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
