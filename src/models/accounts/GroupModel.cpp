/*
 * Keeps the device groups, users and peers the account can reach, filled from the server by pull
 * or from the saved copy by loadCache. pullLists asks for the lists one after the other into a
 * Gathered, and applyGathered replaces the model's lists only when users and peers both arrived;
 * pull then settles the flags, reloads the peer view and saves the copy. m_groupLoading and
 * m_initialized decide whether a pull or a cache load may start, and a pull's lists win over
 * cached ones. reset empties the model and allows an unforced pull again.
 */
#include "GroupModel.h"

#include <algorithm>

#include <QHash>
#include <QJsonArray>
#include <QScopeGuard>

#include "QuorvaneFlagOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AccountApi.h"
#include "models/accounts/AccountCache.h"
#include "models/accounts/AccountPaging.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/Peers.h"
#include "models/accounts/RecordFields.h"
#include "models/accounts/UserModel.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// The constructor hands this name to Peers and reloadPeers sends its event under it, so both must
// keep using the same one.
const QString kGroupPeersEvent = u"load_group_peers"_s;

using accountpaging::KeyedList;
using accountpaging::PagedOutcome;

/// The user and device queries of servers too old for them fail with these.
bool tooOldServer(const QString &error)
{
    return error == u"Admin required!"_s || error.contains("ambiguous column name: status"_L1);
}

} // namespace

/// The lists one pull gathers before any of them replaces the model's.
struct GroupModel::Gathered {
    KeyedList<DeviceGroupPayload> groups;
    // A failed group fetch does not stop the pull; this tells applyGathered to keep the old
    // groups.
    bool groupsOk = false;
    KeyedList<UserPayload> users;
    KeyedList<Peer> peers;
};

// The lambda gives Peers the address of m_peers itself, not a copy, so new peers have to be put
// into that same member.
GroupModel::GroupModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_peersModel(
          new Peers(context, kGroupPeersEvent, u"group peer"_s, this, [this] { return &m_peers; }))
{
}

// The callbacks run after a pull has replaced the lists and after a cache load whose "peers" is an
// array, but not when reset or a "disabled" error empties them.
void GroupModel::addPeerUpdateListener(const QString &key, std::function<void()> callback)
{
    m_peerUpdateListeners.insert(key, std::move(callback));
}

// Looked up among the direct children of the parent on each call, so the answer is null without a
// parent or before the user model exists; callers have to test it.
UserModel *GroupModel::userModel() const
{
    return parent() ? parent()->findChild<UserModel *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

QFuture<void> GroupModel::pull(bool force)
{
    try {
        // A logout that is under way has dropped the token already: nothing to pull with.
        if (m_context.platformFFI().flagOps().isDisableGroupPanel()
            || m_context.options().localOption(u"access_token"_s).isEmpty())
            return async::done();
    } catch (const std::exception &error) {
        qCWarning(lcHttp) << "pull groups:" << error.what();
        return async::done();
    }
    // force only overrides m_initialized: a missing sign-in, a pull under way or a network error
    // of the user model still ends the call here.
    const UserModel *user = userModel();
    if (!user || !user->isLogin() || m_groupLoading || !user->networkError().isEmpty()
        || (!force && m_initialized))
        return async::done();
    setGroupLoading(true);
    setGroupLoadError({});
    QFuture<bool> pulled = pullLists();
    return async::then(async::recover(pulled, this, false, "pull accessibles error: "), this,
        [this](bool replaced) {
            tryHandlePullError();
            setGroupLoading(false);
            // Set after a failure too, so a later unforced pull does nothing until reset clears
            // it.
            m_initialized = true;
            reloadPeers();
            if (m_lastStatusCode == 401) {
                if (UserModel *current = userModel())
                    async::tolerant(current->reset(true), this, "log out after 401:");
            } else if (replaced) {
                saveCache(); // a failed pull leaves the saved copy as it was
            }
        });
}

// Chains four steps: server address, groups, users, peers. The answer is true only when
// applyGathered ran; a user or peer failure sets the error text and leaves the model's lists as
// they are.
QFuture<bool> GroupModel::pullLists()
{
    auto gathered = std::make_shared<Gathered>();
    QFuture<QString> server;
    try {
        server = m_context.platformFFI().mainOps().mainGetApiServer();
    } catch (...) {
        return async::failedWith<bool>(std::current_exception());
    }
    const auto fetch = [this](const QString &apiServer, QLatin1StringView path, bool accessible,
                           std::function<void(const QJsonObject &)> take) {
        accountpaging::PagedFetch request;
        request.base = accountapi::apiUrl(apiServer, path);
        if (accessible)
            request.query = {{u"accessible"_s, QString()}, {u"status"_s, u"1"_s}};
        request.headers = accountapi::bearerHeaders(m_context.options(), false);
        request.take = std::move(take);
        if (path == accountapi::kUsers)
            request.errorText = [this](const QJsonValue &error) {
                const QString text = recordfields::anyText(error);
                return tooOldServer(text)
                    ? translate(m_context, u"upgrade_quorvane_server_ostrel_to_{1.1.10}_tip"_s)
                    : text;
            };
        return accountpaging::fetchPages(m_context, this, std::move(request));
    };
    const auto noted = [this](const PagedOutcome &outcome) {
        if (outcome.lastStatus != 0)
            m_lastStatusCode = outcome.lastStatus;
    };
    const auto failed = [this](const char *line, const QString &error) {
        qCDebug(lcHttp).noquote() << QLatin1StringView(line) + error;
        setGroupLoadError(translate(m_context, u"pull_group_failed_tip"_s) + u": "_s
            + translate(m_context, error));
    };
    // The chain runs on after this function returns, so the helper lambdas and the pointer to
    // Gathered are captured by value; references to these locals would dangle.
    return async::then(server, this, [=, this](const QString &apiServer) {
        auto groups = fetch(
            apiServer, accountapi::kDeviceGroups, false, [gathered](const QJsonObject &element) {
                DeviceGroupPayload group = DeviceGroupPayload::fromJson(element);
                gathered->groups.upsert(group.name, std::move(group));
            });
        auto users = async::then(groups, this, [=](const PagedOutcome &outcome) {
            noted(outcome);
            gathered->groupsOk = outcome.ok();
            if (!outcome.ok())
                qCDebug(lcHttp).noquote() << u"get accessible device groups: "_s + outcome.error;
            return fetch(apiServer, accountapi::kUsers, true, [gathered](const QJsonObject &e) {
                UserPayload user = UserPayload::fromJson(e);
                gathered->users.upsert(user.name, std::move(user));
            });
        });
        auto peers = async::then(users, this, [=, this](const PagedOutcome &outcome) {
            noted(outcome);
            if (!outcome.ok()) {
                failed("get accessible users: ", outcome.error);
                return async::ready(false);
            }
            auto devices
                = fetch(apiServer, accountapi::kPeers, true, [gathered](const QJsonObject &e) {
                      Peer peer = PeerPayload::fromJson(e).toPeer();
                      gathered->peers.upsert(peer.id, std::move(peer));
                  });
            return async::then(devices, this, [=, this](const PagedOutcome &done) {
                noted(done);
                if (!done.ok()) {
                    failed("get accessible peers: ", done.error);
                    return false;
                }
                applyGathered(*gathered);
                return true;
            });
        });
        return peers;
    });
}

void GroupModel::applyGathered(Gathered &gathered)
{
    if (gathered.groupsOk) {
        QList<DeviceGroupPayload> groups = gathered.groups.takeItems();
        // QString's < compares by code unit, so "Zeta" comes before "alpha".
        std::stable_sort(groups.begin(), groups.end(),
            [](const DeviceGroupPayload &a, const DeviceGroupPayload &b) {
                return a.name < b.name;
            });
        m_deviceGroups = std::move(groups);
    }
    QList<UserPayload> users = gathered.users.takeItems();
    const QString me = userModel() ? userModel()->userName() : QString();
    const auto mine = std::find_if(
        users.begin(), users.end(), [&me](const UserPayload &user) { return user.name == me; });
    // Moves the signed-in user to the front and keeps the order of the others: with cid signed in,
    // ann, bob, cid, dan becomes cid, ann, bob, dan.
    if (mine != users.end())
        std::rotate(users.begin(), mine, mine + 1);
    m_users = std::move(users);
    // The selection can name a user or a group. After a failed group fetch it is tested against
    // the old groups, which are still held.
    const bool selectedKnown
        = std::any_of(m_users.cbegin(), m_users.cend(),
              [this](const UserPayload &u) { return u.name == m_selectedName; })
        || std::any_of(m_deviceGroups.cbegin(), m_deviceGroups.cend(),
            [this](const DeviceGroupPayload &g) { return g.name == m_selectedName; });
    if (!selectedKnown)
        setSelectedName({});
    replaceKeepingOnline(m_peers, gathered.peers.takeItems());
    setGroupLoadError({});
    Q_EMIT listsChanged();
    callbackPeerUpdate();
}

void GroupModel::tryHandlePullError()
{
    // Only an error text containing "disabled", in upper or lower case, empties the lists; other
    // errors leave them showing.
    if (!m_groupLoadError.toLower().contains("disabled"_L1))
        return;
    m_users.clear();
    m_peers.clear();
    m_deviceGroups.clear();
    Q_EMIT listsChanged();
}

// pull calls this only after the lists were replaced. The token is saved with them because
// loadAccountCache accepts a copy only for the current token.
void GroupModel::saveCache()
{
    QString text;
    try {
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (const DeviceGroupPayload &group : std::as_const(m_deviceGroups))
            groups.push_back(group.toGroupCacheJson());
        nlohmann::ordered_json users = nlohmann::ordered_json::array();
        for (const UserPayload &user : std::as_const(m_users))
            users.push_back(user.toGroupCacheJson());
        nlohmann::ordered_json peers = nlohmann::ordered_json::array();
        for (const Peer &peer : std::as_const(m_peers))
            peers.push_back(peer.toGroupCacheJson());
        text = orderedJsonText({
            {"access_token", jsonString(m_context.options().localOption(u"access_token"_s))},
            {"device_groups", std::move(groups)},
            {"users", std::move(users)},
            {"peers", std::move(peers)},
        });
    } catch (const std::exception &error) {
        qCDebug(lcHttp) << "group save:" << error.what();
        return;
    }
    QFuture<void> saved;
    try {
        saved = m_context.platformFFI().mainOps().mainSaveGroup(text);
    } catch (...) {
        saved = async::failed(std::current_exception());
    }
    async::tolerant(saved, this, "group save:");
}

QFuture<void> GroupModel::loadCache()
{
    // One load per model: reset does not clear m_cacheLoadStarted. A load leaves m_initialized
    // false, so an unforced pull still fetches the current lists.
    if (m_cacheLoadStarted || m_groupLoading || m_initialized)
        return async::done();
    m_cacheLoadStarted = true;
    return loadAccountCache(
        m_context, this,
        "load group cache:", [this] { return m_context.platformFFI().mainOps().mainLoadGroup(); },
        [this](const QJsonObject &cache) {
            // Tested again because a pull may have started or ended while the core was reading.
            if (m_groupLoading || m_initialized)
                return; // a pull has the newer lists
            m_deviceGroups.clear();
            m_users.clear();
            m_peers.clear();
            // What was read before a broken element stays.
            const auto listsRead = qScopeGuard([this] { Q_EMIT listsChanged(); });
            // toArray gives an empty list for a missing or wrong value, and elements that are not
            // objects are skipped; a badly typed field inside one throws and ends the reading.
            for (const QJsonValue &group : cache.value("device_groups"_L1).toArray()) {
                if (group.isObject())
                    m_deviceGroups.append(DeviceGroupPayload::fromJson(group.toObject()));
            }
            for (const QJsonValue &user : cache.value("users"_L1).toArray()) {
                if (user.isObject())
                    m_users.append(UserPayload::fromJson(user.toObject()));
            }
            const QJsonValue peers = cache.value("peers"_L1);
            for (const QJsonValue &peer : peers.toArray()) {
                if (peer.isObject())
                    m_peers.append(Peer::fromJson(peer.toObject()));
            }
            // An empty array counts, a missing one does not. Both calls run before the guard's
            // listsChanged, which goes out when the lambda ends.
            if (peers.isArray()) {
                callbackPeerUpdate();
                reloadPeers();
            }
        });
}

// The future returned is that of the core's mainClearGroup; a throw from that call comes back as a
// failed future, with the model already emptied.
QFuture<void> GroupModel::reset()
{
    m_initialized = false;
    setGroupLoadError({});
    m_deviceGroups.clear();
    m_users.clear();
    m_peers.clear();
    setSelectedName({});
    Q_EMIT listsChanged();
    reloadPeers();
    try {
        return m_context.platformFFI().mainOps().mainClearGroup();
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

// The member is assigned before the signal is sent, so a slot reading the model finds the new
// name; an unchanged name sends nothing.
void GroupModel::setSelectedName(const QString &name)
{
    if (name != m_selectedName)
        Q_EMIT selectedNameChanged(m_selectedName = name);
}

void GroupModel::setGroupLoading(bool loading)
{
    if (loading != m_groupLoading)
        Q_EMIT groupLoadingChanged(m_groupLoading = loading);
}

void GroupModel::setGroupLoadError(const QString &error)
{
    if (error != m_groupLoadError)
        Q_EMIT groupLoadErrorChanged(m_groupLoadError = error);
}

// The loop walks the container itself, so a callback must not add a listener.
void GroupModel::callbackPeerUpdate()
{
    for (const std::function<void()> &callback : std::as_const(m_peerUpdateListeners))
        callback();
}

// The event carries its name and no peers; the view gets those through the lambda given in the
// constructor.
void GroupModel::reloadPeers()
{
    async::tolerant(async::discardValue(
                        m_context.platformFFI().tryHandle({{u"name"_s, kGroupPeersEvent}}), this),
        this, "reload group peers:");
}
