#pragma once

#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <string_view>

namespace orvane {

// An application-status indicator that announces `icon_name` from `icon_folder` to tray hosts.
// Where no StatusNotifier host runs and the indicator falls back to the XEmbed system tray,
// which draws icons as given, it shows the full-colour `fallback_icon_file` instead of the
// symbolic icon. Returns a new reference, or null.
AppIndicator* new_tray_indicator(std::string_view id, const char* icon_name,
                                 const std::filesystem::path& fallback_icon_file,
                                 const std::filesystem::path& icon_folder);

} // namespace orvane
