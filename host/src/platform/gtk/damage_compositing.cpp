/*
 * Turns on damage-only compositing in a view's WebKitGTK settings, after looking up three engine
 * features by identifier at run time. The settings are touched only when all three are found, so a
 * view cannot end up with part of the combination.
 */
#include "platform/gtk/damage_compositing.h"

#include <cstdlib>
#include <string_view>

namespace orvane {
namespace {

WebKitFeature* find_feature(WebKitFeatureList* features, std::string_view identifier)
{
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (identifier == webkit_feature_get_identifier(feature))
            return feature;
    }
    return nullptr;
}

} // namespace

bool composite_damage_only(WebKitSettings* settings)
{
    // Only the exact value "1" asks for whole frames; unset, empty or "0" carries on.
    if (const char* full = std::getenv("ORVANE_HUD_FULL_FRAMES"); full && std::string_view(full) == "1")
        return false;
    WebKitFeatureList* features = webkit_settings_get_all_features();
    WebKitFeature* use_damage = find_feature(features, "UseDamagingInformationForCompositing");
    WebKitFeature* unify = find_feature(features, "UnifyDamagedRegions");
    WebKitFeature* propagate = find_feature(features, "PropagateDamagingInformation");
    const bool available = use_damage && unify && propagate;
    if (available) {
        webkit_settings_set_feature_enabled(settings, propagate, TRUE);
        webkit_settings_set_feature_enabled(settings, use_damage, TRUE);
        // Unified, the damage of two corners would be one box over the whole screen.
        webkit_settings_set_feature_enabled(settings, unify, FALSE);
    }
    // Released last, because the features found above belong to the list.
    webkit_feature_list_unref(features);
    return available;
}

} // namespace orvane
