// Counts the frames an X window shows: every burst of damage reported by the X server on the
// window is one frame. A burst ends after 5 ms without damage: a whole-window present arrives as
// one report, while a window drawing only what changed reports each rectangle on its own. Prints
// "FRAMES SECONDS FULL" after SECONDS, where FULL is how many frames covered the whole window.
// With FRAME_COUNT_RECTANGLES set, each damage rectangle goes to standard error with its time,
// to find what draws.
//
//   frame-count WINDOW-ID SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s WINDOW-ID SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "frame-count: no display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "frame-count: no DAMAGE extension\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    double seconds = atof(argv[2]);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "frame-count: no such window\n");
        return 1;
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    // The server reports the whole window as damaged when the damage object is made; that report
    // is no frame of the window's, and it has arrived once the round trip is over.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }

    const int rectangles = getenv("FRAME_COUNT_RECTANGLES") != NULL;
    const int burst_gap_ms = 5;
    long frames = 0, full = 0;
    long area = 0; // damaged area of the burst in progress
    int in_burst = 0;
    const long window_area = (long)attributes.width * attributes.height;
    const double end = now_seconds() + seconds;
    struct pollfd fd = {.fd = ConnectionNumber(display), .events = POLLIN};
    for (;;) {
        double left = end - now_seconds();
        if (left <= 0)
            break;
        int wait_ms = in_burst ? burst_gap_ms : (int)(left * 1000) + 1;
        if (!XPending(display) && poll(&fd, 1, wait_ms) <= 0) {
            if (in_burst) { // the burst is over
                frames++;
                if (area >= window_area)
                    full++;
                area = 0;
                in_burst = 0;
            }
            continue;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify)
                continue;
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
            area += (long)damage->area.width * damage->area.height;
            if (rectangles)
                fprintf(stderr, "%.3f %dx%d+%d+%d\n", now_seconds(), damage->area.width, damage->area.height,
                        damage->area.x, damage->area.y);
            in_burst = 1;
        }
    }
    if (in_burst) {
        frames++;
        if (area >= window_area)
            full++;
    }
    printf("%ld %.3f %ld\n", frames, seconds, full);
    XCloseDisplay(display);
    return 0;
}
