/*
 * Decides between "metric" and "imperial" and answers a bridge command with the result. The
 * running locale is asked first. When it gives no usable answer, the first non-empty environment
 * variable decides by the territory in its locale name, and metric is the last resort.
 */
#include "facilities/measurement_units.h"

#include "bridge_contract.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdlib>

namespace orvane {
namespace {

constexpr std::string_view metric = "metric";
constexpr std::string_view imperial = "imperial";
constexpr std::array<std::string_view, 3> imperial_territories{"US", "LR", "MM"};

// glibc's LC_MEASUREMENT: 1 metric, 2 the United States' customary units.
std::optional<std::string_view> units_of_running_locale()
{
    const char* locale = std::setlocale(LC_MEASUREMENT, nullptr);
    if (!locale || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX")
        return std::nullopt;
    const char* measurement = nl_langinfo(_NL_MEASUREMENT_MEASUREMENT);
    if (!measurement)
        return std::nullopt;
    // The value is the byte itself, not a digit character, so it is compared with 2 and not with
    // '2'.
    if (measurement[0] == 2)
        return imperial;
    if (measurement[0] == 1)
        return metric;
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> units_of_locale_name(std::string_view name)
{
    const auto underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    auto territory = name.substr(underscore + 1);
    // Cuts off codeset and modifier: "en_US.UTF-8" leaves "US" and "de_DE@euro" leaves "DE". With
    // neither present, find_first_of gives npos and the whole rest is kept.
    territory = territory.substr(0, territory.find_first_of(".@"));
    if (territory.empty())
        return std::nullopt;
    for (auto t : imperial_territories)
        if (territory == t)
            return imperial;
    return metric;
}

std::string_view desktop_measurement_units()
{
    if (auto units = units_of_running_locale())
        return *units;
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable settles it even without a territory: LC_ALL=C gives metric,
        // and LANG is not looked at.
        if (value && *value)
            return units_of_locale_name(value).value_or(metric);
    }
    return metric;
}

void add_measurement_units_command(CommandRegistry& registry)
{
    registry.add_at_once(commands::measurement_units, [](const BridgeCall&) -> BridgeAnswer {
        return Json(std::string(desktop_measurement_units()));
    });
}

} // namespace orvane
