/// The events that answer file jobs, with their values as texts.
#pragma once

#include <string>

#include "EventChannel.h"

namespace quorvane::core {

inline nlohmann::ordered_json jobEvent(const char *name, int32_t id, int32_t fileNum)
{
    nlohmann::ordered_json event = namedEvent(name);
    event["id"] = std::to_string(id);
    event["file_num"] = std::to_string(fileNum);
    return event;
}

inline nlohmann::ordered_json jobError(int32_t id, int32_t fileNum, const std::string &error)
{
    nlohmann::ordered_json event = jobEvent("job_error", id, fileNum);
    event["err"] = error;
    return event;
}

} // namespace quorvane::core
