/*
 * Derives a GObject class from AppIndicator just to override its `fallback` method, which supplies
 * the status icon used without a tray host. The constructing function attaches the colour image's
 * path to the instance as object data, and the override reads it back from there, so the instance
 * struct needs no fields or cleanup of its own.
 */
#include "tray/tray_indicator.h"

#include <string>

namespace {

struct OrvaneTrayIndicator {
    AppIndicator parent;
};

struct OrvaneTrayIndicatorClass {
    AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(OrvaneTrayIndicator, orvane_tray_indicator, APP_INDICATOR_TYPE)

constexpr const char* fallback_icon_key = "orvane-fallback-icon";

// The library's own XEmbed icon (menu, clicks, visibility), with the full-colour image.
GtkStatusIcon* fallback_with_colour_icon(AppIndicator* indicator)
{
    // Calling the parent class's method, not the instance's own, keeps this override from calling
    // itself.
    GtkStatusIcon* icon = APP_INDICATOR_CLASS(orvane_tray_indicator_parent_class)->fallback(indicator);
    auto* file = static_cast<const char*>(g_object_get_data(G_OBJECT(indicator), fallback_icon_key));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (icon && file)
        gtk_status_icon_set_from_file(icon, file);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return icon;
}

void orvane_tray_indicator_class_init(OrvaneTrayIndicatorClass* cls)
{
    APP_INDICATOR_CLASS(cls)->fallback = fallback_with_colour_icon;
}

void orvane_tray_indicator_init(OrvaneTrayIndicator*) {}

} // namespace

namespace orvane {

AppIndicator* new_tray_indicator(std::string_view id, const char* icon_name,
                                 const std::filesystem::path& fallback_icon_file,
                                 const std::filesystem::path& icon_folder)
{
    const std::string id_text(id);
    GObject* indicator = G_OBJECT(g_object_new(orvane_tray_indicator_get_type(), "id", id_text.c_str(),
                                               "category", "ApplicationStatus", "icon-theme-path",
                                               icon_folder.c_str(), "icon-name", icon_name, nullptr));
    if (!indicator)
        return nullptr;
    // The indicator owns this copy and frees it when finalized, so the caller's path may go away.
    g_object_set_data_full(indicator, fallback_icon_key, g_strdup(fallback_icon_file.c_str()), g_free);
    return APP_INDICATOR(indicator);
}

} // namespace orvane
