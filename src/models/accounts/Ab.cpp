// A book of the current address-book interface: its peers and tags read page by page, each peer
// changed on the server by itself.

#include <QHash>
#include <QJsonArray>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/AccountApi.h"
#include "models/accounts/AccountPaging.h"
#include "models/accounts/OrderedJson.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// What one pull has gathered so far. The continuations share it, and the book's own members are
// replaced from it once a fetch has come to its end, so a half-read answer never shows.
struct AbPullRun {
    accountpaging::KeyedList<Peer> peers;
    accountpaging::KeyedList<AbTag> tags;
    bool peersOk = false;
};

/// One peer update an import sends, and the peer as it was before, to put back if refused.
struct PeerChange {
    QString id;
    QString body;
    // The peer as copied before the import wrote into it.
    Peer before;
    bool hash = false;
};

/// The tags an answer lists; throws the failure text.
void readTags(const HttpResponse &response, accountpaging::KeyedList<AbTag> &tags)
{
    // Any status but 200 ends in a throw. The text comes from the answer when its body decodes as
    // an object; a 502 with an undecodable body gives "HTTP 502".
    if (response.statusCode != 200) {
        QJsonObject answer;
        try {
            answer = decodeAnswerObject(response);
        } catch (const std::exception &) {
            throw std::runtime_error(u"HTTP %1"_s.arg(response.statusCode).toStdString());
        }
        throw std::runtime_error(
            accountpaging::answerFailure(response.statusCode, answer).toStdString());
    }
    for (const QJsonValue &element : decodeAnswerList(response)) {
        if (!element.isObject())
            throw JsonFormatError("a tag is not an object");
        // A throw on a later element leaves the earlier tags in the list; it belongs to the run,
        // so the book does not see them.
        AbTag tag = AbTag::fromJson(element.toObject());
        tags.upsert(tag.name, std::move(tag));
    }
}

} // namespace

/// What an import of recent sessions achieved.
struct AbSyncTally {
    // Filled before the first request and only read afterwards, so an index into it stays good
    // across the asynchronous steps.
    QList<PeerChange> changes;
    bool anySucceeded = false;
    bool anyRefused = false;
};

Ab::Ab(AbModel &model, AbProfile profile, bool personal, QObject *parent)
    : BaseAb(model, parent)
    , m_profile(std::move(profile))
    , m_personal(personal)
{
}

QString Ab::name() const
{
    // The fixed name wins over the profile's; AbModel::rebuildBooks gives the personal profile
    // that same name, so the two agree.
    return m_personal ? QString(QLatin1StringView(kPersonalName)) : m_profile.name;
}

bool Ab::writable() const
{
    // The personal flag needs its own test: AbModel gives the personal profile rule 1, which the
    // rule test would turn down.
    return m_personal || m_profile.rule == 2 || m_profile.rule == 3;
}

// Works in two stages, peers and then tags. The new peers are in place and announced before the
// tags are asked for, so a failure of the tags leaves new peers beside the old tags and answers
// false.
QFuture<bool> Ab::pullAbImpl(bool quiet)
{
    auto run = std::make_shared<AbPullRun>();
    // Copied so that both stages ask for the same book even if setSharedProfile replaces the
    // profile meanwhile.
    const QString guid = m_profile.guid;
    auto peers = async::then(
        m_model.apiUrl(accountapi::kAbPeers), this, [this, run, guid](const QUrl &url) {
            accountpaging::PagedFetch fetch;
            fetch.method = HttpMethod::post;
            fetch.base = url;
            fetch.query = {{u"ab"_s, guid}};
            fetch.headers = accountapi::bearerHeaders(context().options(), true);
            // Keyed by id: a peer that turns up on two pages, because the list shifted between
            // requests, is not listed twice.
            fetch.take = [run](const QJsonObject &element) {
                Peer peer = Peer::fromJson(element);
                run->peers.upsert(peer.id, std::move(peer));
            };
            return accountpaging::fetchPages(context(), this, std::move(fetch));
        });
    auto tagged = async::then(
        peers, this, [this, run, quiet, guid](const accountpaging::PagedOutcome &outcome) {
            if (!outcome.ok()) {
                // The book keeps the peers it had: a broken page empties nothing.
                notePullFailure(outcome.error, quiet, outcome.lastStatus);
                return async::ready(false);
            }
            run->peersOk = true;
            replaceKeepingOnline(m_peers, run->peers.takeItems());
            Q_EMIT peersChanged();
            auto answer = async::then(
                m_model.apiUrl(accountapi::kAbTags + guid), this, [this](const QUrl &url) {
                    return HttpHelper::of(context()).post(
                        url, accountapi::bearerHeaders(context().options(), true));
                });
            // A promise of its own lets a failed request, a bad status and a malformed tag all end
            // as a plain false instead of a failed future.
            auto promise = std::make_shared<QPromise<bool>>();
            promise->start();
            async::onFinished(
                answer, this, [this, run, quiet, promise](QFuture<HttpResponse> done) {
                    // Stays 0 until an answer arrives, so a request that got none cannot be taken
                    // for a 401.
                    int status = 0;
                    try {
                        if (std::exception_ptr error = async::errorOf(done))
                            std::rethrow_exception(error);
                        status = done.result().statusCode;
                        readTags(done.result(), run->tags);
                        // Names and colours are completed first and handed over in one call; a tag
                        // that fails to parse has thrown by then and the old tags remain.
                        QStringList names;
                        TagColors colours;
                        for (const AbTag &tag : run->tags.items()) {
                            names.append(tag.name);
                            colours.insert(tag.name, tag.color);
                        }
                        setTags(std::move(names), std::move(colours));
                        promise->addResult(true);
                    } catch (...) {
                        notePullFailure(coreErrorText(std::current_exception()), quiet, status);
                        promise->addResult(false);
                    }
                    promise->finish();
                });
            return promise->future();
        });
    return tagged;
}

// The result is an error text, empty on success. A request that broke down fails the future
// instead, so callers must look at errorOf before result(), which would rethrow.
QFuture<QString> Ab::sendPeerUpdate(const QString &body)
{
    return async::then(m_model.apiUrl(accountapi::kAbPeerUpdate + m_profile.guid), this,
        [this, body](const QUrl &url) {
            return async::then(HttpHelper::of(context()).put(
                                   url, body, accountapi::bearerHeaders(context().options(), true)),
                this, [](const HttpResponse &response) { return actionError(response); });
        });
}

QFuture<bool> Ab::changePersonalHashPassword(const QString &id, const QString &hash)
{
    if (!m_personal)
        return async::ready(false);
    const bool known = std::any_of(
        m_peers.cbegin(), m_peers.cend(), [&id](const Peer &peer) { return peer.id == id; });
    // A peer the book does not hold counts as success without a request: there is nothing to
    // change.
    if (!known)
        return async::ready(true);
    const QString body = orderedJsonText({{"id", jsonString(id)}, {"hash", jsonString(hash)}});
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(sendPeerUpdate(body), this, [this, promise](QFuture<QString> done) {
        bool stored = false;
        if (std::exception_ptr error = async::errorOf(done)) {
            // A broken request is just logged, while a refusal by the server is shown to the user;
            // both answer false.
            qCDebug(lcHttp).noquote() << u"changeSharedPassword err: "_s + coreErrorText(error);
        } else if (const QString failure = done.result(); !failure.isEmpty()) {
            context().windowServices().showSessionToast(
                failure, WindowServices::ToastStyle::error, std::chrono::seconds(3));
        } else {
            stored = true;
        }
        promise->addResult(stored);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> Ab::syncFromRecent(const QList<Peer> &recent)
{
    // The first recent peer of each id.
    QHash<QString, const Peer *> firstRecent;
    // Walking backwards lets the earliest entry win, as insert overwrites: for A1, B, A2 with A1
    // and A2 of one id, A2 goes in first and A1 replaces it. The pointers reach into the caller's
    // list and are not used after the first request is sent.
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        firstRecent.insert(it->id, &*it);
    auto tally = std::make_shared<AbSyncTally>();
    for (Peer &ours : m_peers) {
        const Peer *theirs = firstRecent.value(ours.id);
        if (!theirs)
            continue;
        nlohmann::ordered_json change = nlohmann::ordered_json::object();
        // Must be copied before the fields below are written, since ours is the book's own peer,
        // edited in place ahead of the server's answer.
        const Peer before = ours;
        // An unset sameServer counts as false. A peer marked true takes over nothing but the hash.
        if (!ours.sameServer.value_or(false)) {
            const std::pair<const char *, QString Peer::*> fields[] = {
                {"username", &Peer::username},
                {"hostname", &Peer::hostname},
                {"platform", &Peer::platform},
            };
            for (const auto &[key, field] : fields) {
                // An empty recent value never erases: "pc1" stays against "", but gives way to
                // "pc2", which also enters the request.
                if (!(theirs->*field).isEmpty() && theirs->*field != ours.*field) {
                    ours.*field = theirs->*field;
                    change[key] = jsonString(ours.*field);
                }
            }
        }
        bool hash = false;
        // Password hashes go into the personal book alone, not into one shared with others.
        if (m_personal && !theirs->hash.isEmpty() && theirs->hash != ours.hash) {
            ours.hash = theirs->hash;
            change["hash"] = jsonString(ours.hash);
            hash = true;
        }
        // Tested before the id is added, since with the id in it the object would never be empty.
        if (change.empty())
            continue;
        change["id"] = jsonString(ours.id);
        tally->changes.append({ours.id, orderedJsonText(change), before, hash});
    }
    if (tally->changes.isEmpty())
        return async::done();
    return async::then(syncPeers(0, tally), this, [this, tally](bool) {
        // Successes are announced and cached before the throw below, so one refused peer does not
        // hide those that were stored.
        if (tally->anySucceeded && m_model.currentName() == m_profile.name)
            Q_EMIT peersChanged();
        if (tally->anySucceeded)
            m_model.saveCache();
        if (tally->anyRefused)
            throw std::runtime_error("the server refused a peer update");
    });
}

// Sends one change and calls itself for the next when that one is done. With three changes the
// indices run 0, 1, 2, and the call with 3 ends the chain. A refusal does not stop it; the outcome
// is in the tally, not in the returned bool.
QFuture<bool> Ab::syncPeers(qsizetype from, std::shared_ptr<AbSyncTally> tally)
{
    if (from >= tally->changes.size())
        return async::ready(true);
    const PeerChange &change = tally->changes.at(from);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(
        sendPeerUpdate(change.body), this, [this, promise, from, tally](QFuture<QString> done) {
            const PeerChange &sent = tally->changes.at(from);
            const QString failure
                = async::errorOf(done) ? coreErrorText(async::errorOf(done)) : done.result();
            if (failure.isEmpty()) {
                tally->anySucceeded = true;
            } else {
                qCDebug(lcHttp).noquote() << u"syncOnePeer errMsg: "_s + failure;
                tally->anyRefused = true;
                // Not kept as if stored: the next import sends it again.
                for (Peer &peer : m_peers) {
                    // Looked up again by id, because a pull may have replaced the list while the
                    // request was under way.
                    if (peer.id == sent.id) {
                        // The online state may have changed since the copy was made, so the
                        // present one is carried over.
                        const bool online = peer.online;
                        peer = sent.before;
                        peer.online = online;
                        break;
                    }
                }
            }
            async::onFinished(syncPeers(from + 1, tally), this, [promise](QFuture<bool>) {
                promise->addResult(true);
                promise->finish();
            });
        });
    return promise->future();
}
