/// Posting app-wide events (JSON objects with a "name") to the windows' streams by app type.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "EventHub.h"
#include "WireText.h"

namespace quorvane::core {

/// Posts to the streams of exactly that app type ("main", "cm", …); answers how many took it.
inline int postToAppType(
    EventHub &events, const std::string &appType, const nlohmann::ordered_json &event)
{
    return events.emit([&](const std::string &t) { return t == appType; }, jsonText(event));
}

/// Posts to every window but the main one.
inline int postToNonMain(EventHub &events, const nlohmann::ordered_json &event)
{
    return events.emit(
        [](const std::string &t) { return !EventHub::isMainAppType(t); }, jsonText(event));
}

/// Posts to every window.
inline int postToAll(EventHub &events, const nlohmann::ordered_json &event)
{
    return events.emit([](const std::string &) { return true; }, jsonText(event));
}

} // namespace quorvane::core
