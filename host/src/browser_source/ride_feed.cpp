#include "browser_source/ride_feed.h"

#include "bridge_contract.h"
#include "text/bounded_json.h"

namespace orvane {
namespace {

using Json = nlohmann::json;

std::string compact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A position or id of the sparkline: a JSON number, or nothing.
std::optional<Json> number_at(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return *it;
}

} // namespace

std::string sse_event(std::string_view name, std::string_view json_text)
{
    std::string frame;
    frame.reserve(name.size() + json_text.size() + 16);
    frame.append("event: ").append(name).append("\ndata: ").append(json_text).append("\n\n");
    return frame;
}

RideFeed::Taken RideFeed::take_publication(std::string_view text)
{
    Json publication = parse_json_within_depth(text);
    if (!publication.is_object())
        return {};
    Taken taken;
    taken.frame = sse_event(feed_events::ride_data, compact(publication));

    // The sparkline as the HUD page puts it together (docs/bridge.md, "The sparkline in pieces").
    Json points = Json::array();
    if (auto it = publication.find("sparkline"); it != publication.end()) {
        if (it->is_array())
            points = std::move(*it);
        publication.erase(it);
    }
    const auto from = number_at(publication, "sparklineFrom");
    const auto id = number_at(publication, "sparklineId");
    const bool whole = !from || *from == 0;
    const bool extends =
        from && sparkline_id_ && id && *id == *sparkline_id_ && *from == Json(sparkline_count_);
    if (whole) {
        sparkline_items_.clear();
        sparkline_count_ = 0;
        sparkline_id_ = id.value_or(Json(nullptr));
    }
    if (whole || extends) {
        for (const Json& point : points) {
            if (sparkline_count_++ > 0)
                sparkline_items_ += ',';
            sparkline_items_ += compact(point);
        }
    } else {
        // A piece of a list not held: keep nothing of it until the whole list comes.
        sparkline_id_.reset();
        sparkline_items_.clear();
        sparkline_count_ = 0;
        taken.wants_whole_sparkline = true;
    }
    publication.erase("sparklineFrom");
    publication.erase("sparklineId");
    snapshot_ = std::move(publication);
    return taken;
}

std::string RideFeed::take_prefs(const Json& stored)
{
    Json prefs = Json::object();
    if (stored.is_object())
        for (std::string_view key : hud_prefs::browser_page)
            if (auto it = stored.find(key); it != stored.end())
                prefs[std::string(key)] = *it;
    if (prefs == prefs_)
        return {};
    prefs_ = std::move(prefs);
    return sse_event(feed_events::hud_prefs, compact(prefs_));
}

std::string RideFeed::take_hud_shown(bool shown)
{
    if (shown == hud_shown_)
        return {};
    hud_shown_ = shown;
    return sse_event(feed_events::hud_shown, compact(Json{{"shown", shown}}));
}

std::vector<std::string> RideFeed::welcome() const
{
    std::vector<std::string> frames{sse_event(feed_events::hud_prefs, compact(prefs_)),
                                    sse_event(feed_events::hud_shown, compact(Json{{"shown", hud_shown_}}))};
    if (!snapshot_)
        return frames;
    // The latest publication as a whole list: from 0, under the id of the list held (or one no
    // piece will match while none is held), with every point.
    Json head = *snapshot_;
    head["sparklineFrom"] = 0;
    head["sparklineId"] = sparkline_id_ ? *sparkline_id_ : Json(-1);
    std::string text = compact(head);
    text.pop_back(); // the closing brace; `head` has keys, so a comma follows
    text.append(",\"sparkline\":[").append(sparkline_items_).append("]}");
    frames.push_back(sse_event(feed_events::ride_data, text));
    return frames;
}

} // namespace orvane
