// The address-book model's imports of recent sessions (every sixth tick of its timer) and its
// storing of password hashes into the personal book.

#include <QJsonArray>
#include <QPointer>

#include "AbModel.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/JsonText.h"
#include "common/Logging.h"
#include "models/accounts/AbBooks.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// An empty answer is what getRecentPeers passes on when there was nothing to ask for; it gives an
// empty list without being parsed.
QList<Peer> recentPeersOf(const QString &answer)
{
    QList<Peer> peers;
    if (answer.isEmpty())
        return peers;
    for (const QJsonValue &element : jsonArrayFromText(answer)) {
        if (element.isObject())
            peers.append(Peer::fromJson(element.toObject()));
    }
    return peers;
}

} // namespace

// The fallback only stands in when no book is current, so nothing is imported into it. An Ab must
// be writable; a book of another type is accepted.
bool AbModel::mayImportInto(const BaseAb &book) const
{
    if (isFallback(book))
        return false;
    const auto *shared = qobject_cast<const Ab *>(&book);
    return !shared || shared->writable();
}

void AbModel::onSyncTick()
{
    // The counter is read before it is raised, so ticks 0, 6, 12 and so on pass: the first tick
    // already tries an import.
    const qint64 tick = m_timerTicks++;
    if (tick % kTicksPerSync != 0)
        return;
    // Checked before the core is asked, because asking takes the newly stored sessions out of it.
    // A tick that stops here loses none.
    if (!isLoggedIn() || !m_listInitialized || !current().initialized()
        || !mayImportInto(current()))
        return;
    syncFromRecent();
}

QFuture<void> AbModel::syncFromRecent()
{
    // A call during a running import is dropped, not queued; a later due tick tries again.
    if (m_syncFromRecentLock)
        return async::done();
    m_syncFromRecentLock = true;
    QFuture<void> synced = syncFromRecentWithoutLock();
    // Runs after a failed import as well. Without that the lock would stay set and no further
    // import would start.
    return async::then(async::whenFinished(synced, this), this, [this, synced] {
        m_syncFromRecentLock = false;
        if (async::errorOf(synced)) {
            // What the core handed over as newly stored is gone from it: take all next time.
            m_syncAllFromRecent = true;
            try {
                std::rethrow_exception(async::errorOf(synced));
            } catch (const std::exception &error) {
                qCDebug(lcHttp) << "_syncFromRecentWithoutLock:" << error.what();
            } catch (...) {
            }
        }
    });
}

QFuture<void> AbModel::syncFromRecentWithoutLock()
{
    try {
        if (m_context.options().localOption(u"sync-ab-with-recent-sessions"_s) != u"Y"_s)
            return async::done();
    } catch (...) {
        return async::failed(std::current_exception());
    }
    return async::then(getRecentPeers(), this, [this](const QList<Peer> &recent) {
        if (recent.isEmpty())
            return async::done();
        qCDebug(lcHttp) << "sync from recent, len:" << recent.size();
        BaseAb &book = current();
        // Checked again because the current book can change while the core is loading. It throws
        // instead of returning, so that syncFromRecent sees a failure and asks for all sessions
        // next time; the ones just fetched would otherwise be missed.
        if (!mayImportInto(book) || !book.initialized())
            throw std::runtime_error("the current book takes no recent sessions now");
        return book.syncFromRecent(recent);
    });
}

// Works in two steps: find the IDs to ask for, then load their peers. An empty string between the
// steps means there is nothing to load.
QFuture<QList<Peer>> AbModel::getRecentPeers()
{
    QuorvaneMainOps &core = m_context.platformFFI().mainOps();
    QFuture<QString> filter;
    // True for the first import and after a failed one. The flag is cleared before the load has
    // succeeded, so syncFromRecent has to set it again on failure.
    if (std::exchange(m_syncAllFromRecent, false)) {
        filter = async::ready(u"[]"_s);
    } else {
        filter = async::then(core.mainGetNewStoredPeers(), this, [](const QString &stored) {
            if (stored.isEmpty())
                return QString();
            // An empty list must not be passed on as "[]", since that is the filter used above to
            // take all sessions; it becomes an empty string, which skips the load.
            return jsonArrayFromText(stored).isEmpty() ? QString() : stored;
        });
    }
    auto loaded = async::then(filter, this, [&core](const QString &ids) {
        if (ids.isEmpty())
            return async::ready(QString());
        return core.mainLoadRecentPeersForAb(ids);
    });
    return async::then(loaded, this, [](const QString &answer) { return recentPeersOf(answer); });
}

// Gives false when neither book exists or when a step fails.
QFuture<bool> AbModel::changePersonalHashPassword(const QString &id, const QString &hash)
{
    QFuture<bool> stored;
    if (BaseAb *personal = book(QLatin1StringView(BaseAb::kPersonalName))) {
        // The book can be deleted while the request runs, for example by a logout. The pull is
        // then skipped and the result stands.
        QPointer<BaseAb> guard(personal);
        stored = async::then(
            personal->changePersonalHashPassword(id, hash), this, [this, guard](bool result) {
                // The pull follows whether or not the hash was stored, and its end is awaited
                // before the result is given.
                return async::then(
                    guard ? guard->pullAb(true) : async::done(), this, [result] { return result; });
            });
    } else if (BaseAb *legacy = book(QLatin1StringView(BaseAb::kLegacyName))) {
        stored = legacy->changePersonalHashPassword(id, hash);
    } else {
        stored = async::ready(false);
    }
    return async::then(async::recover(stored, this, false, "changePersonalHashPassword:"), this,
        [this](bool result) {
            // Not awaited, and done for a false result too; its own failures are only logged.
            saveCache();
            return result;
        });
}
