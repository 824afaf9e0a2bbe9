/*
 * Keeps a window's address books in step with the server: it finds out which interface the server
 * offers, builds the matching books and has them pulled. pullAb lets one run through at a time,
 * pullBooks chooses between the whole list and the current book, and pullList asks for the
 * personal guid, the settings and the shared profiles in that order before afterList pulls the
 * current book. The steps share a PullRun, whose flags decide at the end whether listeners are
 * told and the cache is saved. The current book is found by name, with a fallback when no book
 * bears it.
 */
#include "AbModel.h"

#include <QSet>

#include "QuorvaneFlagOps.h"
#include "QuorvaneMainOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/AccountApi.h"
#include "models/accounts/AccountPaging.h"
#include "models/accounts/Peers.h"
#include "models/accounts/RecordFields.h"
#include "models/accounts/UserModel.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// Used both for the peers model and for the event refreshTab sends; the two must agree for the
// reload to reach the model.
const QString kAbPeersEvent = u"load_address_book_peers"_s;

const char *forceText(std::optional<ForcePullAb> force)
{
    if (!force)
        return "null";
    return *force == ForcePullAb::listAndCurrent ? "ForcePullAb.listAndCurrent"
                                                 : "ForcePullAb.current";
}

/// The names a shared book may not take: they would replace the personal book.
bool reservedBookName(const QString &name)
{
    return name == QLatin1StringView(BaseAb::kPersonalName)
        || name == QLatin1StringView(BaseAb::kLegacyName) || name == u"dummpy"_s;
}

} // namespace

/// One run of the pull: what it was asked for, and what it found on the way.
struct AbModel::PullRun {
    // Empty for an ordinary pull, which reads just what has not been read yet.
    std::optional<ForcePullAb> force;
    bool quiet = false;
    /// The list could not be read: nothing more happens in this run.
    bool stop = false;
    /// Part of the list did not arrive: the books keep what they were, and no cache is saved.
    bool listFailed = false;
};

// The peers model is given a function instead of a list, so it follows each change of the current
// book; the fallback book makes sure there is a list to return.
AbModel::AbModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_fallbackAb(new DummyAb(*this, this))
    , m_peersModel(new Peers(context, kAbPeersEvent, u"address book peer"_s, this,
          [this] { return &currentAbPeers(); }))
{
    // An option that cannot be read leaves the members not yet assigned as they were, and the
    // model still starts.
    try {
        m_sortTags = context.options().localOption(u"sync-ab-tags"_s) == u"Y"_s;
        m_filterByIntersection
            = context.options().localOption(u"filter-ab-by-intersection"_s) == u"Y"_s;
    } catch (const std::exception &error) {
        qCWarning(lcHttp) << "address-book options:" << error.what();
    }
    // Only the main window imports recent sessions; the timer goes with the model.
    if (context.desktopType() == DesktopType::main) {
        m_syncTimer = new Timer(context.clock(), this);
        m_syncTimer->setInterval(kSyncTick);
        connect(m_syncTimer, &Timer::timeout, this, &AbModel::onSyncTick);
        m_syncTimer->start();
    }
}

AbModel::~AbModel() = default;

BaseAb *AbModel::book(const QString &name) const
{
    for (BaseAb *book : m_books) {
        if (book->name() == name)
            return book;
    }
    return nullptr;
}

// Never fails: an empty name, or that of a removed book, leads to the fallback. Callers need no
// null check, but must not take the result for a book of the list.
BaseAb &AbModel::current() const
{
    BaseAb *found = book(m_currentName);
    return found ? *found : *m_fallbackAb;
}

bool AbModel::isFallback(const BaseAb &book) const
{
    return &book == m_fallbackAb;
}

bool AbModel::currentAbLoading() const
{
    return current().abLoading();
}

QList<Peer> &AbModel::currentAbPeers()
{
    return current().peers();
}

void AbModel::addPeerUpdateListener(const QString &key, std::function<void()> callback)
{
    m_peerUpdateListeners.insert(key, std::move(callback));
}

UserModel *AbModel::userModel() const
{
    // The user model is expected as a direct child of the same parent. It is looked up on each
    // call, and callers must be ready for null.
    return parent() ? parent()->findChild<UserModel *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

bool AbModel::isLoggedIn() const
{
    const UserModel *user = userModel();
    return user && user->isLogin();
}

void AbModel::logOutRefused()
{
    UserModel *user = userModel();
    // Nobody waits for the logout; the pull that met the 401 runs to its own end meanwhile.
    async::tolerant(user ? user->reset(true) : reset(), this, "log out after 401:");
}

void AbModel::refreshTab()
{
    async::tolerant(
        async::discardValue(m_context.platformFFI().tryHandle({{u"name"_s, kAbPeersEvent}}), this),
        this, "reload address book peers:");
}

// The server is asked for on each call, so a changed setting holds from the next request on. A
// throw while asking becomes a failed future, which leaves callers a single error path.
QFuture<QUrl> AbModel::apiUrl(const QString &path)
{
    try {
        return async::then(m_context.platformFFI().mainOps().mainGetApiServer(), this,
            [path](const QString &server) { return QUrl(server + path); });
    } catch (...) {
        return async::failedWith<QUrl>(std::current_exception());
    }
}

QFuture<void> AbModel::pullAb(std::optional<ForcePullAb> force)
{
    try {
        // A logout that is under way has dropped the token already: nothing to pull with.
        if (m_context.platformFFI().flagOps().isDisableAb()
            || m_context.options().localOption(u"access_token"_s).isEmpty())
            return async::done();
    } catch (const std::exception &error) {
        qCWarning(lcHttp) << "pullAb:" << error.what();
        return async::done();
    }
    const UserModel *user = userModel();
    // Without force, a pull is turned away once m_pulledOnce is set, and a run sets it at its end
    // even when it failed; a retry then needs force.
    if (!user || !user->isLogin() || !user->networkError().isEmpty() || m_pullInProgress
        || (!force && m_pulledOnce))
        return async::done();
    // Set before the first request, so a second call made meanwhile returns at once.
    Q_EMIT pullInProgressChanged(m_pullInProgress = true);
    setListPullErrorText({});
    current().clearPullError();
    auto run = std::make_shared<PullRun>();
    run->force = force;
    QFuture<void> pulled = pullBooks(run);
    // whenFinished lets this step run after a failure too. Otherwise the progress flag would stay
    // set and block later pulls. The captured future is kept to read the error from.
    return async::then(async::whenFinished(pulled, this), this, [this, pulled] {
        if (std::exception_ptr error = async::errorOf(pulled))
            qCDebug(lcHttp).noquote() << u"pullAb: "_s + coreErrorText(error);
        refreshTab();
        m_pulledOnce = true;
        Q_EMIT pullInProgressChanged(m_pullInProgress = false);
    });
}

QFuture<void> AbModel::pullBooks(std::shared_ptr<PullRun> run)
{
    if (!run->force && m_listInitialized && current().initialized())
        return async::done();
    qCDebug(lcHttp).noquote() << u"pullAb, force: "_s + QLatin1StringView(forceText(run->force))
            + u", quiet: "_s + (run->quiet ? u"true"_s : u"false"_s);
    // The list is read when it never was, or on listAndCurrent. With the list known,
    // ForcePullAb::current goes to pullCurrentOnly.
    const bool listToo = !m_listInitialized || run->force == ForcePullAb::listAndCurrent;
    QFuture<void> pulled = listToo ? pullList(run) : pullCurrentOnly(run);
    return async::then(pulled, this, [this, run] {
        // Set after a 401 or when the personal guid could not be asked for: listeners are not
        // called and the cache stays as it was.
        if (run->stop)
            return;
        callbackPeerUpdate();
        // Saving after a partly failed list would put an incomplete state over a good cache.
        if (m_listInitialized && current().initialized() && !run->listFailed)
            saveCache();
    });
}

QFuture<void> AbModel::pullList(std::shared_ptr<PullRun> run)
{
    // Cleared first, because an empty guid after a successful request is what selects the legacy
    // interface; an old value would hide a change of server.
    m_personalGuid.reset();
    auto listed = async::then(getPersonalAbGuid(run), this, [this, run](bool found) {
        if (!found) {
            run->stop = true;
            return async::done();
        }
        setLegacyMode(!m_personalGuid);
        // Zero stands for a limit not known yet, so the settings are asked for again on each list
        // pull until they give another number. Their result is dropped: failing to read them does
        // not end the list pull.
        QFuture<void> settings = !m_legacyMode && m_maxPeerOneAb == 0
            ? async::discardValue(getAbSettings(run), this)
            : async::done();
        return async::then(settings, this, [this, run] {
            if (m_legacyMode) {
                keepLegacyBookOnly();
                return afterList(run);
            }
            qCDebug(lcHttp) << "pull ab list";
            AbProfile personal;
            // Has a value here, since an empty guid has set legacy mode and taken the branch
            // above.
            personal.guid = *m_personalGuid;
            personal.name = QLatin1StringView(BaseAb::kPersonalName);
            personal.owner = userModel() ? userModel()->userName() : QString();
            personal.rule = 1;
            auto profiles = std::make_shared<QList<AbProfile>>(QList<AbProfile> {personal});
            return async::then(getSharedAbProfiles(run, profiles), this,
                [this, run, profiles](ProfilesOutcome outcome) {
                    if (run->stop)
                        return async::done();
                    // After a failed fetch, books missing from the profiles are kept, as they may
                    // stand on a page that never came. A 404 counts as a full answer and drops
                    // them.
                    rebuildBooks(*profiles, outcome != ProfilesOutcome::failed);
                    return afterList(run);
                });
        });
    });
    return async::then(async::whenFinished(listed, this), this, [this, run, listed] {
        // The error ends here as text and flag, so the future returned to pullBooks succeeds and
        // the listeners are still called.
        if (std::exception_ptr error = async::errorOf(listed)) {
            const QString text = coreErrorText(error);
            qCDebug(lcHttp).noquote() << u"pull ab list error: "_s + text;
            setListPullError(text, run->quiet, 0);
            run->listFailed = true;
        }
    });
}

QFuture<void> AbModel::afterList(std::shared_ptr<PullRun> run)
{
    // The stored choice is applied after the first list alone; later pulls leave the user's
    // present choice in place.
    if (!m_listInitialized) {
        m_listInitialized = true;
        trySetCurrentToLast();
    }
    QFuture<void> chosen = async::done();
    // The current name can lose its book when a shared book is withdrawn or the server's interface
    // changes.
    if (!book(m_currentName))
        chosen = setCurrentName(
            QLatin1StringView(m_legacyMode ? BaseAb::kLegacyName : BaseAb::kPersonalName));
    // NB: setCurrentName pulls the new current book itself; the pull below then returns at
    // once, so the list pull waits for that one too.
    QFuture<void> currentPulled = current().pullAb(run->quiet);
    return async::then(async::whenAll(this, {chosen, currentPulled}), this, [this, run] {
        BaseAb *personal = book(QLatin1StringView(BaseAb::kPersonalName));
        // With a shared book current, the personal one is still pulled once, so that it too
        // becomes initialised.
        if (!current().isPersonal() && personal && !personal->initialized())
            return personal->pullAb(run->quiet);
        return async::done();
    });
}

QFuture<void> AbModel::pullCurrentOnly(std::shared_ptr<PullRun> run)
{
    // An initialised book is read again only on ForcePullAb::current.
    if (current().initialized() && run->force != ForcePullAb::current)
        return async::done();
    return async::tolerant(current().pullAb(run->quiet), this, "pull current Ab error: ");
}

QFuture<HttpResponse> AbModel::postEmpty(const QString &path)
{
    // The headers are built once the address is known, so they carry the token of the moment of
    // sending.
    return async::then(apiUrl(path), this, [this](const QUrl &url) {
        return HttpHelper::of(m_context).post(
            url, accountapi::bearerHeaders(m_context.options(), true));
    });
}

QFuture<bool> AbModel::getPersonalAbGuid(std::shared_ptr<PullRun> run)
{
    return readListAnswer(run, accountapi::kAbPersonal,
        "get personal ab err: ", [this](const HttpResponse &response) {
            // A 404 is a valid answer here: true with the guid still empty, which pullList reads
            // as legacy mode.
            if (response.statusCode == 404) {
                qCDebug(lcHttp) << "HTTP 404, current api server is legacy mode";
                return true;
            }
            const QJsonObject answer = checkedAnswer(response);
            m_personalGuid = recordfields::optionalText(answer, "guid");
            return true;
        });
}

QFuture<bool> AbModel::getAbSettings(std::shared_ptr<PullRun> run)
{
    return readListAnswer(run, accountapi::kAbSettings,
        "get ab settings err: ", [this](const HttpResponse &response) {
            if (response.statusCode == 404) {
                qCDebug(lcHttp) << "HTTP 404, api server doesn't support shared address book";
                return false;
            }
            const QJsonObject answer = checkedAnswer(response);
            // A missing limit becomes 0, the same as not known.
            m_maxPeerOneAb = recordfields::integer(answer, "max_peer_one_ab").value_or(0);
            return true;
        });
}

QJsonObject AbModel::checkedAnswer(const HttpResponse &response)
{
    // Decoding comes before the status check, so a body that is not a JSON object throws its
    // decoding error whatever the status.
    const QJsonObject answer = decodeAnswerObject(response);
    if (const QString failure = accountpaging::answerFailure(response.statusCode, answer);
        !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    return answer;
}

// Posts, hands the answer to read and turns whatever is thrown on the way into false plus a list
// error, so the returned future does not fail. The callers' readers can therefore simply throw.
QFuture<bool> AbModel::readListAnswer(std::shared_ptr<PullRun> run, QLatin1StringView path,
    const char *errorLine, std::function<bool(const HttpResponse &)> read)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(
        postEmpty(path), this, [this, run, promise, errorLine, read](QFuture<HttpResponse> done) {
            bool result = false;
            int status = 0;
            try {
                if (std::exception_ptr error = async::errorOf(done))
                    std::rethrow_exception(error);
                // Stored before read runs: if read throws on a 401, the handler below still knows
                // the status, logs out and stops the run.
                status = done.result().statusCode;
                result = read(done.result());
            } catch (...) {
                const QString text = coreErrorText(std::current_exception());
                qCDebug(lcHttp).noquote() << QLatin1StringView(errorLine) + text;
                setListPullError(text, run->quiet, status);
                if (status == 401)
                    run->stop = true;
            }
            promise->addResult(result);
            promise->finish();
        });
    return promise->future();
}

QFuture<AbModel::ProfilesOutcome> AbModel::getSharedAbProfiles(
    std::shared_ptr<PullRun> run, std::shared_ptr<QList<AbProfile>> profiles)
{
    auto keyed = std::make_shared<accountpaging::KeyedList<AbProfile>>();
    // The list starts with the profiles passed in, the personal one, which thus stays first and
    // survives a 404 or a broken page.
    for (const AbProfile &profile : std::as_const(*profiles))
        keyed->upsert(profile.name, AbProfile(profile));
    auto fetched
        = async::then(apiUrl(accountapi::kAbSharedProfiles), this, [this, keyed](const QUrl &url) {
              accountpaging::PagedFetch fetch;
              fetch.method = HttpMethod::post;
              fetch.base = url;
              fetch.headers = accountapi::bearerHeaders(m_context.options(), true);
              // A server without shared books is no error: the 404 arrives as notFound, and the
              // personal book goes on alone.
              fetch.notFoundIsAnswer = true;
              fetch.take = [keyed](const QJsonObject &element) {
                  AbProfile profile = AbProfile::fromJson(element);
                  if (reservedBookName(profile.name)) {
                      qCWarning(lcHttp) << "a shared address book under a reserved name; skipped";
                      return;
                  }
                  // Books are looked up by name, so two profiles of one name must not both enter
                  // the list.
                  keyed->upsert(profile.name, std::move(profile));
              };
              return accountpaging::fetchPages(m_context, this, std::move(fetch));
          });
    return async::then(
        fetched, this, [this, run, keyed, profiles](const accountpaging::PagedOutcome &outcome) {
            *profiles = keyed->takeItems();
            if (outcome.notFound) {
                qCDebug(lcHttp) << "HTTP 404, api server doesn't support shared address book";
                return ProfilesOutcome::notOffered;
            }
            if (!outcome.ok()) {
                qCDebug(lcHttp).noquote() << u"_getSharedAbProfiles err: "_s + outcome.error;
                setListPullError(outcome.error, run->quiet, outcome.lastStatus);
                // The profiles that did arrive are still used, but the cache will not be saved
                // from them.
                run->listFailed = true;
                if (outcome.lastStatus == 401)
                    run->stop = true;
                return ProfilesOutcome::failed;
            }
            return ProfilesOutcome::complete;
        });
}

void AbModel::keepLegacyBookOnly()
{
    // Loops over a copy, because removeBook takes entries out of m_books.
    for (BaseAb *book : QList<BaseAb *>(m_books)) {
        if (!qobject_cast<LegacyAb *>(book))
            removeBook(book);
    }
    // A legacy book already there is kept with its peers and its initialised state.
    if (m_books.isEmpty())
        addBook(new LegacyAb(*this, this));
    refreshTab();
    Q_EMIT booksChanged();
}

void AbModel::rebuildBooks(const QList<AbProfile> &profiles, bool dropMissing)
{
    QSet<QString> names;
    for (const AbProfile &profile : profiles)
        names.insert(profile.name);
    for (BaseAb *book : QList<BaseAb *>(m_books)) {
        // A legacy book never survives a server with the current interface.
        if (qobject_cast<LegacyAb *>(book) || (dropMissing && !names.contains(book->name())))
            removeBook(book);
    }
    for (const AbProfile &profile : profiles) {
        // A known book keeps its object, and with it its peers, tags and initialised state; just
        // the profile is renewed. Whether a book is personal is settled by its guid when it is
        // made.
        if (auto *known = qobject_cast<Ab *>(book(profile.name)))
            known->setSharedProfile(profile);
        else
            addBook(new Ab(*this, profile, profile.guid == m_personalGuid, this));
    }
    refreshTab();
    Q_EMIT booksChanged();
}

void AbModel::addBook(BaseAb *book)
{
    m_books.append(book);
}

void AbModel::removeBook(BaseAb *book)
{
    // NB: the peer list may still show the book's peers: the caller has it reload (at once,
    // before the book is gone) once the books are in place.
    m_books.removeOne(book);
    // Deleted from the event loop, as a signal or continuation of the book may still be on the
    // stack. Until a new name is chosen, current() answers with the fallback if this was the
    // current book.
    book->deleteLater();
}

// Quiet suppresses the text but not the logout on a 401. A status of 0 means that no answer came.
void AbModel::setListPullError(const QString &error, bool quiet, int status)
{
    if (!quiet)
        setListPullErrorText(
            translate(m_context, u"pull_ab_failed_tip"_s) + u": "_s + translate(m_context, error));
    if (status == 401)
        logOutRefused();
}

void AbModel::setListPullErrorText(const QString &error)
{
    // The member is assigned before the signal goes out, so a listener that reads it back sees the
    // new text; an unchanged text sends nothing.
    if (error != m_listPullError)
        Q_EMIT listPullErrorChanged(m_listPullError = error);
}

void AbModel::setLegacyMode(bool legacy)
{
    if (legacy != m_legacyMode)
        Q_EMIT legacyModeChanged(m_legacyMode = legacy);
}

// Changes the name and nothing else; pulling, reloading and caching are left to setCurrentName.
void AbModel::setCurrentNameValue(const QString &name)
{
    if (name != m_currentName)
        Q_EMIT currentNameChanged(m_currentName = name);
}

// Falls back from the asked name to the personal book, then the legacy one, then an empty name.
// Asking for a withdrawn "Team" thus selects the personal book if there is one.
QFuture<void> AbModel::setCurrentName(const QString &name)
{
    const QString old = m_currentName;
    if (book(name))
        setCurrentNameValue(name);
    else if (book(QLatin1StringView(BaseAb::kPersonalName)))
        setCurrentNameValue(QLatin1StringView(BaseAb::kPersonalName));
    else if (book(QLatin1StringView(BaseAb::kLegacyName)))
        setCurrentNameValue(QLatin1StringView(BaseAb::kLegacyName));
    else
        setCurrentNameValue({});
    // Evaluated after the name has changed, so it concerns the new book. The pull is not quiet,
    // since the user should see why a chosen book stays empty.
    QFuture<void> pulled = current().initialized() ? async::done() : current().pullAb(false);
    return async::then(async::whenFinished(pulled, this), this, [this, old] {
        refreshTab();
        // Choosing the same book again reloads the view but neither asks for an import of recent
        // sessions nor rewrites the cache.
        if (m_currentName != old) {
            m_syncAllFromRecent = true;
            saveCache();
        }
    });
}

void AbModel::trySetCurrentToLast()
{
    QString last;
    try {
        last = m_context.options().localUiOption(u"current-ab-name"_s);
    } catch (const std::exception &error) {
        qCWarning(lcHttp) << "current-ab-name:" << error.what();
        return;
    }
    // A stored name without a book is ignored. The bare setter is enough, because afterList pulls
    // the current book right after this.
    if (book(last))
        setCurrentNameValue(last);
}

void AbModel::callbackPeerUpdate()
{
    // The const view keeps the loop from detaching, and so copying, a shared Qt container.
    for (const std::function<void()> &callback : std::as_const(m_peerUpdateListeners))
        callback();
}
