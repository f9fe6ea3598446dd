/*
 * Turns the page's JSON boxes into rectangles inside the window's largest possible area, refusing
 * the whole list at the first malformed box.
 */
#include "windows/hud_boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvane {
namespace {

// No window is larger than X11's and Wayland's 16-bit coordinates allow.
constexpr double largest_window = 32768;

double number(const Json& box, const char* key)
{
    auto it = box.find(key);
    if (it == box.end() || !it->is_number() || !std::isfinite(it->get<double>()))
        throw InvalidArgument{"boxes", std::string("each box needs a finite number `") + key + "`"};
    return it->get<double>();
}

} // namespace

std::vector<Rect> read_hud_boxes(const Json& args)
{
    const Json* boxes = args.is_object() && args.contains("boxes") ? &args["boxes"] : nullptr;
    if (!boxes || !boxes->is_array())
        throw InvalidArgument{"boxes", "expected an array"};
    // Tested before the loop, so a list that is too long is refused without reading its boxes.
    if (boxes->size() > max_hud_boxes)
        throw InvalidArgument{"boxes", "more than " + std::to_string(max_hud_boxes) + " boxes"};
    std::vector<Rect> read;
    for (const Json& box : *boxes) {
        if (!box.is_object())
            throw InvalidArgument{"boxes", "each box must be an object"};
        const double x = number(box, "x"), y = number(box, "y");
        const double width = number(box, "width"), height = number(box, "height");
        if (width < 0 || height < 0)
            throw InvalidArgument{"boxes", "a box's size cannot be negative"};
        // The edges are cut, not the size: x = -20 with width 100 gives left 0 and right 80, so a
        // box 80 wide.
        const double left = std::clamp(x, 0.0, largest_window), top = std::clamp(y, 0.0, largest_window);
        const double right = std::clamp(x + width, 0.0, largest_window);
        const double bottom = std::clamp(y + height, 0.0, largest_window);
        // A box with no area left is dropped without an error: at x = 40000 both edges are cut to
        // 32768.
        if (right > left && bottom > top)
            read.push_back({left, top, right - left, bottom - top});
    }
    return read;
}

} // namespace orvane
