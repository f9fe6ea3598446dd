/*
 * Registers the command with which the HUD page reports what it draws, checks the boxes and hands
 * them to the shell as the HUD window's drawn area.
 */
#include "windows/hud_drawn_boxes.h"

#include <cmath>
#include <string>

namespace orvane {
namespace {

// size only adds the test for negative values: x = -5 is accepted, width = -5 is not.
double finite_number(const Json& box, const char* key, bool size)
{
    auto it = box.find(key);
    if (it == box.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
        (size && it->get<double>() < 0))
        throw InvalidArgument{"boxes", std::string("a box's `") + key + "` is not a " +
                                           (size ? "size" : "coordinate") + " in pixels"};
    return it->get<double>();
}

} // namespace

DrawnArea read_drawn_boxes(const Json& boxes)
{
    if (!boxes.is_array())
        throw InvalidArgument{"boxes", "expected an array"};
    if (boxes.size() > max_drawn_boxes)
        throw InvalidArgument{"boxes", "more than " + std::to_string(max_drawn_boxes) + " boxes"};
    DrawnArea area;
    for (const Json& box : boxes) {
        // is_object comes first because value throws its own error on anything else; a missing
        // name becomes null and is refused like a non-string.
        if (!box.is_object() || !box.value("name", Json()).is_string())
            throw InvalidArgument{"boxes", "a box is not {name, x, y, width, height}"};
        area.push_back({finite_number(box, "x", false), finite_number(box, "y", false),
                        finite_number(box, "width", true), finite_number(box, "height", true)});
    }
    return area;
}

void add_hud_drawn_boxes_command(CommandRegistry& registry, Shell& shell)
{
    registry.add_at_once(commands::report_hud_boxes, [&shell](const BridgeCall& call) {
        if (!call.args.is_object() || !call.args.contains("boxes"))
            throw InvalidArgument{"boxes", "missing"};
        // The list is read in full before the call, so one bad box leaves the earlier area in
        // place.
        shell.set_drawn_area(windows::hud, read_drawn_boxes(call.args["boxes"]));
        return BridgeAnswer(Json(nullptr));
    });
}

} // namespace orvane
