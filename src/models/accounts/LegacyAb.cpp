// The legacy address book: one JSON text on the server, read and written whole.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/AccountApi.h"
#include "models/accounts/AccountPaging.h"
#include "models/accounts/Gunzip.h"
#include "models/accounts/HttpHelper.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/RecordFields.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

/// The same facts as far as an import of recent sessions goes.
bool peerSyncEqual(const Peer &a, const Peer &b)
{
    // These are the five fields merge can change, so comparing a peer with its copy from before
    // the merge tells whether the merge did anything.
    return a.hash == b.hash && a.username == b.username && a.platform == b.platform
        && a.hostname == b.hostname && a.alias == b.alias;
}

/// The body unpacked when it is still compressed (the core unpacks it on its way; the direct
/// way hands it over as it came).
QByteArray plainBody(const HttpResponse &response)
{
    // The header alone is not enough: it may still say gzip after the core has unpacked the body.
    // The two leading bytes that mark a gzip stream show whether there is anything left to unpack.
    const bool gzipped = response.headers.value(u"content-encoding"_s).contains("gzip"_L1)
        && response.body.startsWith("\x1f\x8b");
    return gzipped ? gunzip(response.body) : response.body;
}

} // namespace

QString LegacyAb::name() const
{
    return QLatin1StringView(kLegacyName);
}

// The future gives true only when applyAnswer read a book. A failed request and an answer that
// applyAnswer rejects both go to notePullFailure and give false, so a caller cannot tell them from
// a server without a book by the result alone.
QFuture<bool> LegacyAb::pullAbImpl(bool quiet)
{
    QPointer<LegacyAb> self(this);
    auto answer = async::then(m_model.apiUrl(accountapi::kAb), this, [this](const QUrl &url) {
        HttpHeaders headers = accountapi::bearerHeaders(context().options(), true);
        // Setting this header by hand turns off Qt Network's own unpacking, which is why
        // applyAnswer runs plainBody first.
        headers.insert(u"Accept-Encoding"_s, u"gzip"_s);
        return HttpHelper::of(context()).get(url, headers);
    });
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(answer, this, [this, promise, quiet](QFuture<HttpResponse> done) {
        bool result = false;
        // Stays 0 when the request got no answer, so notePullFailure receives an HTTP status only
        // if there was one.
        int status = 0;
        if (std::exception_ptr error = async::errorOf(done)) {
            notePullFailure(coreErrorText(error), quiet, status);
        } else {
            status = done.result().statusCode;
            try {
                result = applyAnswer(done.result());
            } catch (const std::exception &e) {
                notePullFailure(QString::fromUtf8(e.what()), quiet, status);
            }
        }
        promise->addResult(result);
        promise->finish();
    });
    return promise->future();
}

// Returns true once a book has been read into the members. A body of null empties the book, while
// an empty body or an object without "data" leaves it as it was; these three return false.
// Malformed content and reported failures throw, for pullAbImpl to turn into a message.
bool LegacyAb::applyAnswer(const HttpResponse &sent)
{
    HttpResponse response = sent;
    response.body = plainBody(sent);
    // Only a 200 carries the book: another status is a failure whatever its body holds.
    if (response.statusCode != 200) {
        const QJsonObject answer = decodeAnswerObject(response);
        throw std::runtime_error(
            accountpaging::answerFailure(response.statusCode, answer).toStdString());
    }
    const QString text = response.text();
    if (text.trimmed().compare("null"_L1, Qt::CaseInsensitive) == 0) {
        // The server keeps no book for this user.
        m_peers.clear();
        setTags({}, {});
        Q_EMIT peersChanged();
        return false;
    }
    if (text.isEmpty())
        return false;
    const QJsonObject answer = decodeAnswerObject(response);
    // A 200 can still report a failure inside its object, so this comes before "data" is looked
    // at.
    if (const QString failure = accountpaging::answerFailure(200, answer); !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    const QJsonValue data = answer.value("data"_L1);
    if (data.isUndefined())
        return false;
    if (!data.isString())
        throw JsonFormatError("\"data\" is not a text");
    QJsonParseError error {};
    // The book is JSON text inside a JSON string, as in {"data": "{\"tags\":[\"a\"]}"}, and so
    // needs a second parse.
    const QJsonDocument document = QJsonDocument::fromJson(data.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("\"data\": " + error.errorString().toStdString());
    if (document.isNull())
        return false;
    if (!document.isObject())
        throw JsonFormatError("\"data\" holds no object");
    deserialize(document.object());
    return true;
}

void LegacyAb::deserialize(const QJsonObject &data)
{
    // Read whole before anything changes: a bad element leaves the book as it was.
    QStringList tags;
    for (const QJsonValue &tag : recordfields::list(data, "tags"))
        tags.append(recordfields::anyText(tag));
    QList<Peer> peers;
    for (const QJsonValue &element : recordfields::list(data, "peers")) {
        if (!element.isObject())
            throw JsonFormatError("a peer is not an object");
        peers.append(Peer::fromJson(element.toObject()));
    }
    TagColors colours;
    // The colours are one more JSON text within the book, the way serialize writes them. Text that
    // does not parse gives an empty object, so broken colours lose only the colours and not the
    // whole pull.
    if (const QJsonValue text = data.value("tag_colors"_L1); text.isString()) {
        const QJsonObject object = QJsonDocument::fromJson(text.toString().toUtf8()).object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // Values that are not numbers are skipped; a double holds whole numbers exactly up to
            // 2^53.
            if (it.value().isDouble())
                colours.insert(it.key(), qint64(it.value().toDouble()));
        }
    }
    replaceKeepingOnline(m_peers, std::move(peers));
    m_tags = std::move(tags);
    m_tagColors = std::move(colours);
    colourUncolouredTags();
    // Both signals wait until peers, tags and colours are all replaced, so a listener never sees
    // new tags beside old peers.
    Q_EMIT tagsChanged();
    Q_EMIT peersChanged();
}

// Writes the form deserialize reads back: tags and peers as arrays, the colours as a text that
// holds an object. A lone tag "a" with colour 5 and no peers gives
// {"tags":["a"],"peers":[],"tag_colors":"{\"a\":5}"}.
QString LegacyAb::serialize()
{
    colourUncolouredTags();
    nlohmann::ordered_json peers = nlohmann::ordered_json::array();
    for (const Peer &peer : std::as_const(m_peers))
        peers.push_back(peer.toCustomJson(true));
    nlohmann::ordered_json colours = nlohmann::ordered_json::object();
    for (auto it = m_tagColors.constBegin(); it != m_tagColors.constEnd(); ++it)
        colours[it.key().toStdString()] = it.value();
    nlohmann::ordered_json tags = nlohmann::ordered_json::array();
    for (const QString &tag : std::as_const(m_tags))
        tags.push_back(jsonString(tag));
    return orderedJsonText({{"tags", tags}, {"peers", peers}, {"tag_colors", colours.dump()}});
}

// Sends the whole book rather than a change to it, and gives true only when the server accepted
// it. Being logged out, a book not yet pulled, a failed request and a refusal all give false. The
// members are not rolled back here: a caller that changed them beforehand must undo that itself,
// as changePersonalHashPassword and syncFromRecent do.
QFuture<bool> LegacyAb::pushAb(bool toastIfFail, bool toastIfSucc)
{
    qCDebug(lcHttp).noquote() << u"pushAb: toastIfFail:%1, toastIfSucc:%2"_s.arg(
        toastIfFail ? "true"_L1 : "false"_L1, toastIfSucc ? "true"_L1 : "false"_L1);
    if (!m_model.isLoggedIn())
        return async::ready(false);
    if (!initialized()) {
        // A book not read from the server (a cached copy holds no hashes) would overwrite it.
        qCDebug(lcHttp) << "pushAb: the book was not pulled; nothing sent";
        return async::ready(false);
    }
    // Clears the message of an earlier push, so that it does not outlive a later success.
    setPushError({});
    Q_EMIT peersChanged();
    // The text is fixed here, before the address is known; changes made to the book while the
    // request is under way are not part of this push. The book is wrapped as a string because
    // applyAnswer expects "data" to be one.
    const QString body = orderedJsonText({{"data", jsonString(serialize())}});
    auto answer = async::then(m_model.apiUrl(accountapi::kAb), this, [this, body](const QUrl &url) {
        return HttpHelper::of(context()).post(
            url, accountapi::bearerHeaders(context().options(), true), body);
    });
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(
        answer, this, [this, promise, toastIfFail, toastIfSucc](QFuture<HttpResponse> done) {
            QString failure;
            if (std::exception_ptr error = async::errorOf(done)) {
                failure = coreErrorText(error);
            } else {
                const HttpResponse &response = done.result();
                const QString text = response.text().trimmed();
                // A 200 with an empty body or null is a success with nothing to decode. Any other
                // answer, such as a 500 with an empty body, goes through answerFailure, where an
                // empty text means success.
                const bool plainSuccess = response.statusCode == 200
                    && (text.isEmpty() || text.compare("null"_L1, Qt::CaseInsensitive) == 0);
                if (!plainSuccess) {
                    try {
                        failure = accountpaging::answerFailure(
                            response.statusCode, decodeAnswerObject(response));
                    } catch (const std::exception &e) {
                        failure = QString::fromUtf8(e.what());
                    }
                }
            }
            WindowServices &services = context().windowServices();
            // The message is stored even when no toast is wanted, so a quiet push still leaves its
            // error in pushError.
            if (!failure.isEmpty()) {
                setPushError(translate(context(), u"push_ab_failed_tip"_s) + u": "_s
                    + translate(context(), failure));
                if (toastIfFail)
                    services.showSessionToast(
                        pushError(), WindowServices::ToastStyle::error, std::chrono::seconds(3));
            } else if (toastIfSucc) {
                services.showToast(translate(context(), u"Successful"_s));
            }
            promise->addResult(failure.isEmpty());
            promise->finish();
        });
    return promise->future();
}

// The hash is changed in the book first, because pushAb sends what m_peers holds, and the old one
// is put back when the push fails. An unknown id or an unchanged hash counts as success and sends
// nothing.
QFuture<bool> LegacyAb::changePersonalHashPassword(const QString &id, const QString &hash)
{
    const auto found = std::find_if(
        m_peers.begin(), m_peers.end(), [&id](const Peer &peer) { return peer.id == id; });
    if (found == m_peers.end() || found->hash == hash)
        return async::ready(true);
    const QString before = std::exchange(found->hash, hash);
    return async::then(pushAb(false, false), this, [this, id, before](bool pushed) {
        // A hash the server refused is not kept as if it were stored.
        if (!pushed) {
            // Searched again by id: a pull may have replaced the list while the push ran, which
            // would leave the earlier iterator dangling.
            for (Peer &peer : m_peers) {
                if (peer.id == id) {
                    peer.hash = before;
                    break;
                }
            }
        }
        return pushed;
    });
}

// Non-empty recent values win, and empty ones never wipe what the book has: a recent username ""
// keeps the book's "admin", while "root" replaces it. The alias works the other way round: the
// book's own stays, and the recent one only fills a gap.
void LegacyAb::merge(const Peer &recent, Peer &book)
{
    const auto take = [](const QString &theirs, QString &ours) {
        if (!theirs.isEmpty())
            ours = theirs;
    };
    take(recent.hash, book.hash);
    take(recent.username, book.username);
    take(recent.hostname, book.hostname);
    take(recent.platform, book.platform);
    if (book.alias.isEmpty())
        book.alias = recent.alias;
}

// Adds unknown peers, merges known ones and pushes once at the end, however many changed. Unlike
// pushAb, which gives false, this future fails when the push did not succeed.
QFuture<void> LegacyAb::syncFromRecent(const QList<Peer> &recent)
{
    // Holds positions and not pointers, since appending may move the peers in memory.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < m_peers.size(); ++i)
        index.insert(m_peers.at(i).id, i);
    // Kept for the roll-back; QList shares its data, so the peers are not copied until m_peers is
    // opened for writing.
    const QList<Peer> before = m_peers;
    bool changed = false;
    for (const Peer &peer : recent) {
        const auto found = index.constFind(peer.id);
        if (found == index.constEnd()) {
            // The size before the append is the position the new peer will take, 3 in a book of
            // three. Registering it means that a second entry with the same id is merged instead
            // of added twice.
            index.insert(peer.id, m_peers.size());
            m_peers.append(peer);
            changed = true;
            continue;
        }
        Peer &ours = m_peers[*found];
        // merge writes into the book's peer in place, so the comparison needs a copy of its
        // earlier state.
        const Peer copy = ours;
        merge(peer, ours);
        changed = changed || !peerSyncEqual(ours, copy);
    }
    // Without a change there is no request and no refresh of the tab.
    if (!changed)
        return async::done();
    return async::then(pushAb(false, false), this, [this, before](bool pushed) {
        if (!pushed) {
            // Refused: the book shows what the server holds, and the next import tries again.
            m_peers = before;
            // A push that was sent has already announced the merged list, so the restored one must
            // be announced too.
            Q_EMIT peersChanged();
            throw std::runtime_error("the server refused the address book");
        }
        m_model.refreshTab();
    });
}
