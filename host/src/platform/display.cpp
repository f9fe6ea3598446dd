/*
 * Builds one readable name per display and compares each candidate with the names already given
 * out, so that no two are equal.
 */
#include "platform/display.h"

#include <algorithm>

namespace orvane {

std::vector<std::string> display_names(const std::vector<DisplayIdentity>& identities)
{
    std::vector<std::string> names;
    for (const auto& [manufacturer, model] : identities) {
        std::string base = manufacturer == model || manufacturer.empty() ? model
                           : model.empty()                               ? manufacturer
                                                                         : manufacturer + " " + model;
        if (base.empty())
            base = "Display";
        std::string name = base;
        // Suffixed candidates are checked as well: the models "A", "A (2)", "A" become "A", "A
        // (2)", "A (3)".
        for (int n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n)
            name = base + " (" + std::to_string(n) + ")";
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace orvane
