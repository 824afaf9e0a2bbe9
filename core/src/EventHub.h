/// The app-wide event streams, one per window, by the window's app type ("main", "cm",
/// "remote,3", …). Events are JSON object texts with a "name" key.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Poster.h"

namespace quorvane::core {

class EventHub
{
public:
    void add(std::string appType, std::shared_ptr<StreamSink> sink);

    /// Posts the text to every open stream whose app type matches; answers how many took it.
    /// Streams the application refused are dropped.
    int emit(const std::function<bool(const std::string &appType)> &match, const std::string &text);

    /// App types of the open streams, in the order they were opened.
    std::vector<std::string> appTypes() const;

    static bool isMainAppType(const std::string &appType) { return appType == "main"; }

private:
    struct Entry {
        std::string appType;
        std::shared_ptr<StreamSink> sink;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_streams; // guarded by m_mutex
};

} // namespace quorvane::core
