// The address-book model's copy in the core: saved after pulls, read once at start-up, dropped
// at logout.

#include <QJsonArray>
#include <QJsonDocument>

#include "AbModel.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AccountCache.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/RecordFields.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

// The books are spliced in as ready-made JSON, so serializeCache must return one complete array.
// When building the text throws, the core is not called and this save leaves its copy as it was.
QFuture<void> AbModel::saveCache()
{
    QString text;
    try {
        // Stored beside the books because loadAccountCache compares it with the token in use at
        // load time: a copy saved under another login is ignored.
        const QString token = m_context.options().localOption(u"access_token"_s);
        text = u"{\"access_token\":"_s + QString::fromStdString(jsonString(token).dump())
            + u",\"ab_entries\":"_s + QString::fromUtf8(serializeCache()) + u'}';
    } catch (const std::exception &error) {
        qCDebug(lcHttp) << "ab save:" << error.what();
        return async::done();
    }
    QFuture<void> saved;
    // The call can throw before it returns a future. Turning that into a failed future lets the
    // line below log both kinds of failure in the same way.
    try {
        saved = m_context.platformFFI().mainOps().mainSaveAb(text);
    } catch (...) {
        saved = async::failed(std::current_exception());
    }
    return async::tolerant(saved, this, "ab save:");
}

// Writes the array that deserializeCache reads back; a key or format changed here must change
// there too.
QByteArray AbModel::serializeCache() const
{
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const QString currentBook = current().name();
    for (const BaseAb *book : m_books) {
        // Of the books that are not personal, only the current one is kept, so the others come
        // back with the next pull and not from the cache.
        if (!book->isPersonal() && book->name() != currentBook)
            continue;
        // Null for a book that is not an Ab; its guid is then written as an empty string.
        const auto *shared = qobject_cast<const Ab *>(book);
        nlohmann::ordered_json tags = nlohmann::ordered_json::array();
        for (const QString &tag : book->tags())
            tags.push_back(jsonString(tag));
        // NB: no password hash ever reaches the cache; the next pull brings them back.
        nlohmann::ordered_json peers = nlohmann::ordered_json::array();
        for (const Peer &peer : book->peers())
            peers.push_back(peer.toCustomJson(false));
        // The colours are stored as JSON text inside a string, not as a nested object: {"a":5}
        // becomes "{\"a\":5}". deserializeCache parses that string a second time.
        nlohmann::ordered_json colours = nlohmann::ordered_json::object();
        for (auto it = book->tagColors().constBegin(); it != book->tagColors().constEnd(); ++it)
            colours[it.key().toStdString()] = it.value();
        entries.push_back({
            {"guid", jsonString(shared ? shared->profile().guid : QString())},
            {"name", jsonString(book->name())},
            {"tags", std::move(tags)},
            {"peers", std::move(peers)},
            {"tag_colors", colours.dump()},
        });
    }
    // With the replace handler an invalid UTF-8 byte becomes a replacement character; the default
    // handler would throw and the whole save would be lost.
    return QByteArray::fromStdString(
        entries.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QFuture<void> AbModel::loadCache()
{
    // A call made while the current book is loading returns before the flag is set, so a later
    // call can still load. Once set, the flag stays set even if the load fails or the token does
    // not match.
    if (m_cacheLoadStarted || currentAbLoading())
        return async::done();
    m_cacheLoadStarted = true;
    return loadAccountCache(
        m_context, this,
        "load ab cache:", [this] { return m_context.platformFFI().mainOps().mainLoadAb(); },
        [this](const QJsonObject &cache) {
            // A pull that began meanwhile has the newer books.
            if (currentAbLoading() || m_pullInProgress)
                return;
            deserializeCache(cache);
            // The copy holds no mode, so it is derived from whether a legacy book was among the
            // entries.
            setLegacyMode(book(QLatin1StringView(BaseAb::kLegacyName)) != nullptr);
            // deserializeCache emptied the current name, so the last choice is restored once the
            // books exist, and the peer list is refreshed after that.
            trySetCurrentToLast();
            refreshTab();
            qsizetype peers = 0;
            for (const BaseAb *book : std::as_const(m_books))
                peers += book->peers().size();
            qCDebug(lcHttp).noquote()
                << u"address books from the cache: %1 books, %2 peers"_s.arg(m_books.size())
                       .arg(peers);
        });
}

// Empties the model in memory only; the core's copy is dropped by reset. The fallback book becomes
// the current one, because no name and no listed book are left to match.
void AbModel::clearBooks()
{
    // deleteLater keeps the books alive until control returns to the event loop, so the peer list
    // can still let go of them in refreshTab below. A plain delete would leave it with dangling
    // pointers in between.
    for (BaseAb *book : std::as_const(m_books))
        book->deleteLater();
    m_books.clear();
    setCurrentNameValue({});
    setListPullErrorText({});
    m_pulledOnce = false;
    // Also stops the recent-session imports, since onSyncTick returns while this is false.
    m_listInitialized = false;
    refreshTab(); // off the books before they go
    Q_EMIT booksChanged();
}

// Replaces all books with those of the cache. Entries of the wrong shape are skipped one by one,
// while an exception ends the reading.
void AbModel::deserializeCache(const QJsonObject &data)
{
    // NB: the core's copy stays: it is what was just read, and is replaced by the next save.
    clearBooks();
    const QJsonValue entries = data.value("ab_entries"_L1);
    if (!entries.isArray())
        return;
    for (const QJsonValue &value : entries.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        const QString name = recordfields::anyText(entry.value("name"_L1));
        BaseAb *book = nullptr;
        if (name == QLatin1StringView(BaseAb::kLegacyName)) {
            book = new LegacyAb(*this, this);
        } else {
            // Books are looked up by name, so of two entries with the same name the first one
            // wins.
            if (!entry.value("guid"_L1).isString() || !entry.value("name"_L1).isString()
                || this->book(name))
                continue;
            AbProfile profile;
            profile.guid = entry.value("guid"_L1).toString();
            profile.name = name;
            // serializeCache writes no rule, so a restored book gets this fixed one.
            profile.rule = 1;
            book = new Ab(*this, profile, name == QLatin1StringView(BaseAb::kPersonalName), this);
        }
        QStringList tags;
        for (const QJsonValue &tag : entry.value("tags"_L1).toArray())
            tags.append(recordfields::anyText(tag));
        QList<Peer> peers;
        TagColors colours;
        try {
            for (const QJsonValue &peer : entry.value("peers"_L1).toArray()) {
                if (peer.isObject())
                    peers.append(Peer::fromJson(peer.toObject()));
            }
            // Text that does not parse gives an empty object, so the book is still restored, just
            // without colours.
            const QJsonObject colourMap
                = QJsonDocument::fromJson(entry.value("tag_colors"_L1).toString().toUtf8())
                      .object();
            for (auto it = colourMap.constBegin(); it != colourMap.constEnd(); ++it) {
                // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53;
                // values that are not numbers are dropped.
                if (it.value().isDouble())
                    colours.insert(it.key(), qint64(it.value().toDouble()));
            }
        } catch (const std::exception &error) {
            qCDebug(lcHttp) << "load ab cache:" << error.what();
            // The book is not in m_books yet and no signal has announced it, so it can be deleted
            // at once. Left alone, it would linger as a child of the model.
            delete book;
            break; // the books read before the break stay
        }
        // The book is filled before it is added, so it is never listed half-read.
        book->setContents(std::move(peers), std::move(tags), std::move(colours));
        addBook(book);
    }
    Q_EMIT booksChanged();
    if (!m_books.isEmpty())
        callbackPeerUpdate();
}

// The books in memory go at once, before the core has answered. Unlike saveCache, a failure of the
// core reaches the caller.
QFuture<void> AbModel::reset()
{
    qCDebug(lcHttp) << "reset ab model";
    clearBooks();
    QFuture<void> cleared;
    try {
        cleared = m_context.platformFFI().mainOps().mainClearAb();
    } catch (...) {
        cleared = async::failed(std::current_exception());
    }
    // Waiting with whenFinished runs this step after a failure too, so the list is refreshed
    // before the error is passed on.
    return async::then(async::whenFinished(cleared, this), this, [this, cleared] {
        m_listInitialized = false;
        refreshTab();
        if (std::exception_ptr error = async::errorOf(cleared))
            std::rethrow_exception(error);
    });
}
