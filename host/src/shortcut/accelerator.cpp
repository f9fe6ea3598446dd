/*
 * Converts between accelerator text and a key with its modifier mask through GTK's parser and
 * formatters, with its own limits on which combinations are accepted.
 */
#include "shortcut/accelerator.h"

#include <gtk/gtk.h>

namespace orvane {
namespace {

constexpr unsigned holding_modifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
constexpr unsigned known_modifiers = holding_modifiers | GDK_SHIFT_MASK;

// Takes ownership of a string GTK allocated: copies it, then frees it with g_free. Null gives an
// empty string.
std::string taken(gchar* text)
{
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

} // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text)
{
    guint keyval = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(std::string(text).c_str(), &keyval, &modifiers);
    // GTK reports unreadable text as key value 0. A modifier outside the known four refuses the
    // whole accelerator.
    if (keyval == 0 || (modifiers & ~known_modifiers) != 0)
        return std::nullopt;
    const bool function_key = keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24;
    // Shift does not count as holding: <Shift>h is refused, while <Shift>F5 passes as a function
    // key.
    if (!(modifiers & holding_modifiers) && !function_key)
        return std::nullopt;
    return Accelerator{keyval, static_cast<unsigned>(modifiers)};
}

std::string accelerator_name(const Accelerator& a)
{
    return taken(gtk_accelerator_name(a.keyval, static_cast<GdkModifierType>(a.modifiers)));
}

std::string accelerator_label(const Accelerator& a)
{
    return taken(gtk_accelerator_get_label(a.keyval, static_cast<GdkModifierType>(a.modifiers)));
}

} // namespace orvane
