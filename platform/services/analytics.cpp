/*
 * Builds analytics events and keeps each accepted record twice: in memory in events_ and as a line
 * of JSON appended to file_. Both Add overloads go through Set, which holds keys unique within an
 * event. CustomEvent checks the name and passes the record to Record, which stores it and has
 * ToJsonLine write it out.
 */
#include "platform/services/analytics.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/log/log.h"

namespace services {

AnalyticsEvent& AnalyticsEvent::Add(std::string_view key, std::int64_t value) {
    return Set(key, value);
}

AnalyticsEvent& AnalyticsEvent::Add(std::string_view key, std::string_view value) {
    return Set(key, std::string(value));
}

AnalyticsEvent& AnalyticsEvent::Set(std::string_view key, AnalyticsValue value) {
    auto it =
        std::find_if(params_.begin(), params_.end(), [&](const AnalyticsParam& p) { return p.key == key; });
    // A repeated key takes the new value but keeps its first position, so adding a, b and a again
    // leaves the order a, b.
    if (it != params_.end())
        it->value = std::move(value);
    else
        params_.push_back({std::string(key), std::move(value)});
    return *this;
}

std::string_view AnalyticsKindName(AnalyticsKind kind) {
    switch (kind) {
    case AnalyticsKind::Custom:
        return "custom";
    case AnalyticsKind::LevelStart:
        return "level_start";
    case AnalyticsKind::LevelComplete:
        return "level_complete";
    case AnalyticsKind::LevelFail:
        return "level_fail";
    }
    return "custom";
}

std::string ToJsonLine(const AnalyticsRecord& record) {
    // The ordered variant writes keys in the order they are set here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["kind"] = AnalyticsKindName(record.kind);
    if (record.kind == AnalyticsKind::Custom) {
        j["name"] = record.name;
        // Starts as an object so that an event without parameters writes {} and not null.
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const AnalyticsParam& p : record.params)
            std::visit([&](const auto& v) { params[p.key] = v; }, p.value);
        j["params"] = std::move(params);
    } else {
        j["level"] = record.level;
    }
    // Names come from scene data and gun names; a bad byte must not throw out of the game's call.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalytics::CustomEvent(const AnalyticsEvent& event) {
    if (event.Name().empty()) {
        engine::Log::Error("analytics: a custom event needs a name; not sent");
        return;
    }
    Record({AnalyticsKind::Custom, event.Name(), event.Params(), 0});
}

void LocalAnalytics::Record(AnalyticsRecord record) {
    events_.push_back(std::move(record));
    // Reads the stored copy, because record was moved from on the line before.
    file_.Append(ToJsonLine(events_.back()));
}

} // namespace services
