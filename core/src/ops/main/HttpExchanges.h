/// The HTTP requests made through the core, by address. The application asks for an answer
/// by the address alone, so requests to one address answer in the order they were made: a
/// first-in, first-out queue per address, whose oldest entry is the one a status read sees.
/// Thread-safe: requests finish on their own threads while windows read.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quorvane::core {

class HttpExchanges
{
public:
    using Id = uint64_t;

    /// What a status read answers while the oldest request to an address still runs.
    static constexpr const char *kRunning = " ";

    Id begin(const std::string &url);
    /// The request ended: with the result JSON text, or nothing when it failed.
    void complete(const std::string &url, Id id, std::optional<std::string> answer);

    /// kRunning while the oldest request to `url` runs; once it ended, its answer, which is
    /// then taken off the queue; nothing when it failed or no request was made.
    std::optional<std::string> status(const std::string &url);

    void clear();

private:
    using Clock = std::chrono::steady_clock;
    /// An answer nobody fetched for this long belongs to a caller that gave up; it must not
    /// reach the next caller of the same address.
    static constexpr auto kUnclaimedLifetime = std::chrono::seconds(60);

    struct Entry {
        Id id = 0;
        bool done = false;
        std::optional<std::string> answer;
        Clock::time_point doneAt;
    };

    std::mutex m_mutex;
    std::map<std::string, std::deque<Entry>> m_queues; // guarded by m_mutex
    Id m_nextId = 1; // guarded by m_mutex
};

} // namespace quorvane::core
