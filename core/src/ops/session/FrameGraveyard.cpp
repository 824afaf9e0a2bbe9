/*
 * Holds stopped frame sources whose frame is still lent out, and frees each on release or when its
 * grace time ends. One mutex guards the list and the stop flag. Sources are moved out of the list
 * under the lock and let go after it, so unmapping a large frame holds up no other caller. The
 * sweeper thread sleeps until the earliest deadline.
 */
#include "FrameGraveyard.h"

#include <algorithm>

#include "CoreLog.h"
#include "FrameSource.h"

namespace quorvane::core {

FrameGraveyard::~FrameGraveyard()
{
    {
        // Setting the flag under the lock keeps the sweeper from missing the wake-up between its
        // check of the flag and its wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_sweeper.joinable())
        m_sweeper.join();
}

void FrameGraveyard::bury(const Uuid &session, std::vector<std::shared_ptr<FrameSource>> sources)
{
    // Stopping joins the painting thread, so it happens before the lock is taken. It also comes
    // before isLent() is asked: a stopped source lends nothing new, so a "no" stays a "no".
    for (const auto &source : sources)
        source->stop(); // no frame is handed out after this
    std::vector<std::shared_ptr<FrameSource>> unread; // freed on return, outside the lock
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point freeAt = Clock::now() + kGrace;
        for (auto &source : sources) {
            if (source->isLent()) {
                source->dropSpareBuffer();
                m_graves.push_back({session, source->display(), freeAt, std::move(source)});
            } else {
                unread.push_back(std::move(source));
            }
        }
        if (!m_graves.empty() && !m_sweeper.joinable())
            m_sweeper = std::thread([this] {
                runLogged("freeing closed sessions' frames", [this] { keepSweeping(); });
            });
    }
    // The sweeper may be waiting without a deadline on an empty list, and must look again.
    m_wake.notify_all();
}

bool FrameGraveyard::release(const Uuid &session, int display)
{
    std::shared_ptr<FrameSource> released;
    {
        std::lock_guard lock(m_mutex);
        // Finds the oldest match; if the same display was buried twice, each call frees one
        // source.
        auto it = std::find_if(m_graves.begin(), m_graves.end(), [&](const Grave &grave) {
            return grave.session == session && grave.display == display;
        });
        if (it == m_graves.end())
            return false;
        released = std::move(it->source);
        m_graves.erase(it);
    }
    return true;
}

void FrameGraveyard::sweep(Clock::time_point now)
{
    std::vector<Grave> expired;
    {
        std::lock_guard lock(m_mutex);
        // A grave whose time equals `now` counts as expired, so a wake-up exactly on the deadline
        // frees it.
        auto kept = std::stable_partition(m_graves.begin(), m_graves.end(),
            [now](const Grave &grave) { return grave.freeAt > now; });
        std::move(kept, m_graves.end(), std::back_inserter(expired));
        m_graves.erase(kept, m_graves.end());
    }
}

std::size_t FrameGraveyard::size() const
{
    std::lock_guard lock(m_mutex);
    return m_graves.size();
}

std::size_t FrameGraveyard::size(const Uuid &session) const
{
    std::lock_guard lock(m_mutex);
    return std::size_t(std::count_if(m_graves.begin(), m_graves.end(),
        [&](const Grave &grave) { return grave.session == session; }));
}

void FrameGraveyard::keepSweeping()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_graves.empty()) {
            m_wake.wait(lock);
            continue;
        }
        // The deadline is copied out, since the list may change while the wait has the lock
        // released.
        const auto next = std::min_element(
            m_graves.begin(), m_graves.end(), [](const Grave &a, const Grave &b) {
                return a.freeAt < b.freeAt;
            })->freeAt;
        if (m_wake.wait_until(lock, next) == std::cv_status::timeout) {
            // sweep() locks m_mutex itself, and a std::mutex must not be locked twice by one
            // thread.
            lock.unlock();
            sweep(Clock::now());
            lock.lock();
        }
    }
}

} // namespace quorvane::core
