/// Posting to the application's ports through the host post function it handed over, and the
/// two ways a handler answers later: a Responder (one answer) and a StreamSink (any number of
/// items, then the end). All are safe from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "Value.h"

namespace quorvane::core {

class Poster
{
public:
    struct Stats {
        uint64_t posts = 0;
        uint64_t refused = 0;
        std::deque<std::pair<int64_t, bool>> recent; ///< (port, accepted), newest last
    };

    void setPostFunction(CorePostFn post) { m_post.store(post); }
    bool hasPostFunction() const { return m_post.load() != nullptr; }

    /// Posts one message; false when the application refused it (unknown or closed port) or
    /// gave no post function yet.
    bool post(int64_t port, const Value &message);

    /// The counts, and the latest posts (exact once the posting threads are quiet).
    Stats stats() const;

private:
    static constexpr std::size_t kRecentPosts = 256;
    void count(int64_t port, bool accepted);

    std::atomic<CorePostFn> m_post {nullptr};
    // Statistics without a lock: a post only bumps counters and fills its own ring entry.
    std::atomic<uint64_t> m_posts {0};
    std::atomic<uint64_t> m_refused {0};
    struct Recent {
        std::atomic<int64_t> port {0};
        std::atomic<bool> accepted {false};
    };
    std::array<Recent, kRecentPosts> m_recent {};
};

/// Answers one asynchronous call, once; later answers are ignored.
class Responder
{
public:
    explicit Responder(int64_t port)
        : m_port(port)
    {
    }

    bool succeed(Value value);
    bool fail(std::string code, std::string message, Value details = {});
    /// Posts a raw message, as the test scripts do.
    bool postRaw(const Value &message);

private:
    int64_t m_port;
    std::atomic<bool> m_answered {false};
};

/// The posting end of a stream. Once the application refuses a post (the listener cancelled or
/// the window closed), or the stream was closed or failed, the sink stays closed.
class StreamSink
{
public:
    explicit StreamSink(int64_t port)
        : m_port(port)
    {
    }

    int64_t port() const { return m_port; }
    bool isOpen() const { return m_open.load(); }

    bool post(Value item);
    bool fail(std::string code, std::string message, Value details = {});
    bool close();
    bool postRaw(const Value &message);

private:
    int64_t m_port;
    std::atomic<bool> m_open {true};
    std::mutex m_orderMutex; // keeps one stream's messages in order across threads
};

} // namespace quorvane::core
