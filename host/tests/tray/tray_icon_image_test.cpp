/*
 * Checks the tray icon's 22 by 22 alpha table and the PNG made for it. Sample rows are first
 * compared with literals, then the PNG is decoded by gdk-pixbuf and held against the table pixel
 * by pixel. The decoding test takes the table as its reference, so a wrong table value shows up
 * only in the literal rows.
 */
#include "lib/tray_icon_image.h"

#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace orvane {
namespace {

// A few rows written out again from the image's definition, independent of the table in the code.
TEST(TrayIconImage, TableMatchesTheHill)
{
    const std::array<std::uint8_t, 22> row7 = {0,   0, 0, 0, 0, 0, 0, 32, 191, 255, 223,
                                               112, 0, 0, 0, 0, 0, 0, 0,  0,   0,   0};
    const std::array<std::uint8_t, 22> row13 = {0,   0,   0,   127, 255, 255, 255, 255, 255, 255, 255,
                                                255, 255, 255, 255, 255, 255, 255, 143, 16,  0,   0};
    const std::array<std::uint8_t, 22> row16 = {0,   0,   191, 255, 255, 255, 255, 255, 255, 255, 255,
                                                255, 255, 255, 255, 255, 255, 255, 255, 255, 191, 0};
    EXPECT_EQ(tray_icon_alpha[7], row7);
    EXPECT_EQ(tray_icon_alpha[13], row13);
    EXPECT_EQ(tray_icon_alpha[16], row16);
    // The value-initialised array is all zeros, a fully transparent row. Rows 8 to 12, 14 and 15
    // are not compared with literals.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 17, 18, 19, 20, 21})
        EXPECT_EQ(tray_icon_alpha[row], (std::array<std::uint8_t, 22>{})) << row;
}

TEST(TrayIconImage, PngDecodesToTheTablesAlphaOnBlack)
{
    const std::string png = tray_icon_png();
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    ASSERT_TRUE(
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr));
    // Closing tells the loader that no more data will come, and it returns false if the image was
    // cut short.
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
    // The loader owns this pixbuf, so it is not released here and must not be used after the
    // loader is gone.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    ASSERT_NE(pixbuf, nullptr);
    ASSERT_EQ(gdk_pixbuf_get_width(pixbuf), 22);
    ASSERT_EQ(gdk_pixbuf_get_height(pixbuf), 22);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
    ASSERT_EQ(gdk_pixbuf_get_bits_per_sample(pixbuf), 8);

    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int row = 0; row < 22; ++row) {
        for (int column = 0; column < 22; ++column) {
            // Rows start stride bytes apart, which may be more than 22 * 4 = 88. The alpha and
            // 8-bit checks above are what make four bytes per pixel right.
            const guchar* p = pixels + row * stride + column * 4;
            EXPECT_EQ(p[3], tray_icon_alpha[row][column]) << row << "," << column;
            // Colour is compared only where something is drawn; a fully transparent pixel may hold
            // any colour.
            if (p[3] != 0) {
                EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << row << "," << column;
            }
        }
    }
}

} // namespace
} // namespace orvane
