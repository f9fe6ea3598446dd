// The tray's icons as a panel draws them: decoded from the compiled-in files, the symbolic one
// recoloured the way GTK-based tray hosts do, the full-colour one laid over a dark and a light panel.
#include "tray/tray_icon_files.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

struct Rgb {
    double r, g, b;
};

// WCAG relative luminance and contrast ratio.
double luminance(Rgb c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Rgb a, Rgb b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class TrayIcons : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ =
            std::filesystem::temp_directory_path() / ("orvane-tray-icons-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        for (std::size_t i = 0; i < tray_icon_files_count; ++i) {
            const auto& file = tray_icon_files[i];
            std::ofstream(folder_ / file.path.substr(1), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data.data()),
                       static_cast<std::streamsize>(file.data.size()));
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// Counts the pixels of `pixbuf` (RGBA) that `matches` accepts, over the whole image.
template <typename Match> int count_pixels(GdkPixbuf* pixbuf, Match matches)
{
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), n = gdk_pixbuf_get_n_channels(pixbuf);
    int count = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
            const guchar* p = pixels + y * stride + x * n;
            count += matches(p[0], p[1], p[2], n == 4 ? p[3] : 255, x, y) ? 1 : 0;
        }
    return count;
}

TEST_F(TrayIcons, SymbolicIconTakesTheHostsTextColour)
{
    g_autoptr(GtkIconTheme) theme = gtk_icon_theme_new();
    gtk_icon_theme_append_search_path(theme, folder_.c_str());
    for (const GdkRGBA& text : {GdkRGBA{1, 0, 0, 1}, GdkRGBA{1, 1, 1, 1}, GdkRGBA{0, 0, 0, 1}}) {
        g_autoptr(GtkIconInfo) info =
            gtk_icon_theme_lookup_icon(theme, tray_symbolic_icon, 22, GTK_ICON_LOOKUP_FORCE_SIZE);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(gtk_icon_info_is_symbolic(info));
        g_autoptr(GError) error = nullptr;
        g_autoptr(GdkPixbuf) drawn =
            gtk_icon_info_load_symbolic(info, &text, nullptr, nullptr, nullptr, nullptr, &error);
        ASSERT_NE(drawn, nullptr) << error->message;
        ASSERT_EQ(gdk_pixbuf_get_width(drawn), 22);
        const int area = 22 * 22;
        auto in_text_colour = [&](int r, int g, int b, int a, int, int) {
            return a > 200 && std::abs(r - text.red * 255) < 8 && std::abs(g - text.green * 255) < 8 &&
                   std::abs(b - text.blue * 255) < 8;
        };
        auto other_opaque = [&](int r, int g, int b, int a, int x, int y) {
            return a > 200 && !in_text_colour(r, g, b, a, x, y);
        };
        // The hill covers about a third of the square; nothing opaque is in any other colour.
        EXPECT_GT(count_pixels(drawn, in_text_colour), area / 5);
        EXPECT_LT(count_pixels(drawn, in_text_colour), area / 2);
        EXPECT_EQ(count_pixels(drawn, other_opaque), 0);
        // The sky above the hill's top stays clear.
        EXPECT_EQ(count_pixels(drawn, [](int, int, int, int a, int, int y) { return y < 5 && a > 0; }), 0);
    }
}

TEST_F(TrayIcons, FullColourIconReadsOnDarkAndLightPanels)
{
    g_autoptr(GError) error = nullptr;
    const auto file = folder_ / (std::string(tray_colour_icon) + ".svg");
    g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file_at_size(file.c_str(), 22, 22, &error);
    ASSERT_NE(icon, nullptr) << error->message;
    struct Panel {
        const char* name;
        Rgb colour;
    };
    for (const Panel& panel : {Panel{"dark", {0x20 / 255.0, 0x24 / 255.0, 0x2c / 255.0}},
                               Panel{"light", {0xf0 / 255.0, 0xf0 / 255.0, 0xf0 / 255.0}}}) {
        // Pixels that stand out from the panel (contrast 3:1, the WCAG figure for graphics) once
        // the icon is laid over it.
        auto standing_out = [&](int r, int g, int b, int a, int, int) {
            double alpha = a / 255.0;
            Rgb over{r / 255.0 * alpha + panel.colour.r * (1 - alpha),
                     g / 255.0 * alpha + panel.colour.g * (1 - alpha),
                     b / 255.0 * alpha + panel.colour.b * (1 - alpha)};
            return contrast(over, panel.colour) >= 3;
        };
        EXPECT_GT(count_pixels(icon, standing_out), 22 * 22 / 8) << panel.name;
    }
}

} // namespace
} // namespace orvane
