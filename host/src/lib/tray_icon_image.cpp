/*
 * Turns the alpha table into PNG bytes held in a string. The table is expanded to an RGBA buffer,
 * wrapped in a GdkPixbuf and encoded in memory, with an encoding failure thrown as a
 * runtime_error.
 */
#include "lib/tray_icon_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdexcept>
#include <vector>

namespace orvane {

// clang-format off
const TrayIconAlpha tray_icon_alpha = {{
    {}, {}, {}, {}, {}, {}, {},
    {0, 0, 0, 0, 0, 0, 0, 32, 191, 255, 223, 112, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 223, 255, 255, 255, 255, 143, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 143, 255, 255, 255, 255, 255, 255, 207, 32, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 96, 255, 255, 255, 255, 255, 255, 255, 255, 223, 32, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 32, 223, 255, 255, 255, 255, 255, 255, 255, 255, 255, 239, 80, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 207, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 127, 0, 0, 0, 0},
    {0, 0, 0, 127, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 143, 16, 0, 0},
    {0, 0, 48, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 223, 32, 0},
    {0, 0, 223, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 223, 0},
    {0, 0, 191, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 191, 0},
    {}, {}, {}, {}, {},
}};
// clang-format on

std::string tray_icon_png()
{
    // Zeroed colour bytes are already black, so the loop fills in just the fourth byte of each
    // pixel. Row 7, column 8 goes to (7 * 22 + 8) * 4 + 3 = 651 and gets 191.
    std::vector<guchar> rgba(tray_icon_size * tray_icon_size * 4, 0);
    for (int row = 0; row < tray_icon_size; ++row)
        for (int column = 0; column < tray_icon_size; ++column)
            rgba[(row * tray_icon_size + column) * 4 + 3] = tray_icon_alpha[row][column];

    // The pixbuf borrows the pixels without copying or freeing them, so rgba must outlive it.
    g_autoptr(GdkPixbuf) pixbuf =
        gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, tray_icon_size, tray_icon_size,
                                 tray_icon_size * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    g_autoptr(GError) error = nullptr;
    // The last nullptr ends the list of encoder options.
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr))
        throw std::runtime_error(std::string("cannot encode the tray icon: ") + error->message);
    // PNG data contains zero bytes, so the copy goes by size; the GLib buffer is then ours to
    // free.
    std::string png(buffer, size);
    g_free(buffer);
    return png;
}

} // namespace orvane
