#pragma once

#include "core/command_registry.h"

#include <optional>
#include <string_view>

namespace orvane {

// The desktop's measurement system, the rider's units until they choose: "imperial" where the
// locale measures in inches and miles, "metric" everywhere else.

// From a locale name such as "en_US.UTF-8": imperial for the territories that measure so (the
// United States, Liberia, Myanmar), metric for any other territory; nothing for a name without one
// ("C", "POSIX").
std::optional<std::string_view> units_of_locale_name(std::string_view name);

// LC_MEASUREMENT of the running locale (glibc's nl_langinfo), else the locale named by LC_ALL,
// LC_MEASUREMENT or LANG (a locale that is not installed still says what it wants), else metric.
std::string_view desktop_measurement_units();

// measurement_units: the above, for both pages.
void add_measurement_units_command(CommandRegistry& registry);

} // namespace orvane
