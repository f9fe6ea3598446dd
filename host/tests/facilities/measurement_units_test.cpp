/*
 * Checks how a measurement system is chosen from locale names. The first test feeds single names
 * to units_of_locale_name, and the second sets the locale environment variables and asks
 * desktop_measurement_units for the result.
 */
#include "facilities/measurement_units.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace orvane {
namespace {

TEST(MeasurementUnits, ALocaleNamesItsTerritorysUnits)
{
    struct Case {
        const char* name;
        // Empty when the name carries no territory, as "C" and "en_" do not.
        std::optional<std::string_view> units;
    } cases[] = {
        {"en_US.UTF-8", "imperial"}, {"en_US", "imperial"},     {"es_US.UTF-8@euro", "imperial"},
        {"en_LR.UTF-8", "imperial"}, {"my_MM", "imperial"},     {"en_GB.UTF-8", "metric"},
        {"de_DE@euro", "metric"},    {"fr_CA.UTF-8", "metric"}, {"C", std::nullopt},
        {"POSIX", std::nullopt},     {"en_", std::nullopt},     {"C.UTF-8", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(units_of_locale_name(c.name), c.units) << c.name;
}

TEST(MeasurementUnits, TheDesktopsSettingOrTheLocaleItNamesElseMetric)
{
    std::setlocale(LC_ALL, "C");
    struct Case {
        const char* lc_all;
        const char* lc_measurement;
        const char* lang;
        // LC_ALL beats LC_MEASUREMENT, which beats LANG, and an empty value is passed over: in the
        // third row en_US in LC_ALL wins over en_GB.
        std::string_view units;
    } cases[] = {
        {"", "", "en_US.UTF-8", "imperial"},
        {"", "en_GB.UTF-8", "en_US.UTF-8", "metric"},
        {"en_US.UTF-8", "en_GB.UTF-8", "", "imperial"},
        {"", "", "C", "metric"},
        {"", "", "", "metric"},
    };
    for (const auto& c : cases) {
        // The final 1 overwrites, so no row inherits the one before it.
        setenv("LC_ALL", c.lc_all, 1);
        setenv("LC_MEASUREMENT", c.lc_measurement, 1);
        setenv("LANG", c.lang, 1);
        // With the locale not taken up (as in this test), the names decide.
        EXPECT_EQ(desktop_measurement_units(), c.units)
            << c.lc_all << "|" << c.lc_measurement << "|" << c.lang;
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MEASUREMENT");
    unsetenv("LANG");
}

} // namespace
} // namespace orvane
