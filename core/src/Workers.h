#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "SerialWorker.h"
#include "Uuid.h"

namespace quorvane::core {

/// Where asynchronous calls run: one ordered worker per session, so a session's calls are
/// carried out in the order they were made, and one general worker for everything else.
class Workers
{
public:
    /// The session's worker, made on first use; the general worker without a session.
    SerialWorker &forSession(const std::optional<Uuid> &session);
    /// Lets the session's worker finish its queue and go away.
    void retire(const Uuid &session);

private:
    std::mutex m_mutex;
    SerialWorker m_general;
    std::map<Uuid, std::unique_ptr<SerialWorker>> m_sessions; // guarded by m_mutex
};

} // namespace quorvane::core
