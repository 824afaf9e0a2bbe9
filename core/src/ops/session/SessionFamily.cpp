/*
 * Connects the operation registry to handlers that need a session, looking the session up for each
 * call and answering those that have none.
 */
#include "SessionFamily.h"

#include <stdexcept>

namespace quorvane::core {

void onSession(SessionFamily &family, OpId op, SessionHandler handler, std::optional<Reply> orElse)
{
    family.core.registry().on(op,
        [&family, handler = std::move(handler), orElse = std::move(orElse)](Call &call) -> Reply {
            const Uuid &id = call.uuid("sessionId");
            // This shared pointer keeps the session alive while the handler runs, even if another
            // thread takes it out of the registry.
            const std::shared_ptr<Session> session = family.sessions.find(id);
            if (session && !session->hasEnded())
                return handler(*session, call);
            // A late call of a closed session made its worker anew: let it go again.
            if (call.port() != 0 && family.sessions.wasClosed(id))
                family.core.workers().retire(id);
            // Returned as a copy, because the same stored reply serves later calls too.
            if (orElse)
                return *orElse;
            return Reply::failure("NO_SESSION", "no open session " + id.toString());
        });
}

Reply refusedOr(const std::string &why, Reply ok)
{
    return why.empty() ? std::move(ok) : Reply::failure("INVALID_ARGUMENT", why);
}

std::shared_ptr<Session> sessionOf(SessionFamily &family, const nlohmann::json &request)
{
    const std::string text = request.value("sessionId", "");
    const std::optional<Uuid> id = Uuid::parse(text);
    std::shared_ptr<Session> session = id ? family.sessions.find(*id) : nullptr;
    // Only an id that is malformed or not registered throws; a session that has ended but is still
    // registered is returned.
    if (!session)
        throw std::invalid_argument("no session '" + text + "'");
    return session;
}

} // namespace quorvane::core
