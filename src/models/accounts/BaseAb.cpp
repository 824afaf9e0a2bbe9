/*
 * Carries the pull cycle and the shared state of an address book: peers, tags, tag colours and the
 * two error texts. pullAb guards the cycle and leaves the fetching to pullAbImpl, whose answer
 * becomes m_initialized. setContents replaces the lists, and notePullFailure records why a pull
 * failed. DummyAb's pull completes at once with false.
 */
#include "common/Async.h"
#include "common/Logging.h"
#include "common/TextColors.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AbModel.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

BaseAb::BaseAb(AbModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

bool BaseAb::isPersonal() const
{
    const QString own = name();
    return own == QLatin1StringView(kPersonalName) || own == QLatin1StringView(kLegacyName);
}

// While a pull runs, a second call gets a future that is already finished and does not wait for
// the running one. A failed pull still finishes its future normally and shows as m_initialized
// being false.
QFuture<void> BaseAb::pullAb(bool quiet)
{
    if (m_pulling)
        return async::done();
    m_pulling = true;
    if (!quiet) {
        if (!m_abLoading)
            Q_EMIT abLoadingChanged(m_abLoading = true);
        setPullError({});
    }
    m_initialized = false;
    qCDebug(lcHttp).noquote() << u"pull ab \"%1\""_s.arg(name());
    QFuture<bool> pulled;
    try {
        // A throw before any future exists is turned into a failed one, so the handler below
        // clears m_pulling in that case too; left set, it would block later pulls.
        pulled = pullAbImpl(quiet);
    } catch (...) {
        pulled = async::failedWith<bool>(std::current_exception());
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(pulled, this, [this, promise](QFuture<bool> done) {
        if (std::exception_ptr error = async::errorOf(done)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCDebug(lcHttp) << "Error occurred while pulling address book:" << e.what();
            } catch (...) {
            }
        } else {
            m_initialized = done.result();
        }
        if (m_abLoading)
            Q_EMIT abLoadingChanged(m_abLoading = false);
        // Cleared before the promise finishes, so code waiting on the future can start the next
        // pull.
        m_pulling = false;
        promise->finish();
    });
    return promise->future();
}

// Everything is in place before the first signal, so a slot on tagsChanged already sees the new
// peers.
void BaseAb::setContents(QList<Peer> peers, QStringList tags, TagColors colors)
{
    m_peers = std::move(peers);
    setTags(std::move(tags), std::move(colors));
    Q_EMIT peersChanged();
}

ModelContext &BaseAb::context()
{
    return m_model.context();
}

// A quiet failure leaves the pull error alone, but status 401 calls logOutRefused either way.
void BaseAb::notePullFailure(const QString &error, bool quiet, int status)
{
    qCDebug(lcHttp).noquote() << u"pull ab \"%1\" failed: "_s.arg(name()) + error;
    if (!quiet)
        setPullError(
            translate(context(), u"pull_ab_failed_tip"_s) + u": "_s + translate(context(), error));
    if (status == 401)
        m_model.logOutRefused();
}

void BaseAb::setPullError(const QString &error)
{
    if (error != m_pullError)
        Q_EMIT pullErrorChanged(m_pullError = error);
}

void BaseAb::setPushError(const QString &error)
{
    if (error != m_pushError)
        Q_EMIT pushErrorChanged(m_pushError = error);
}

void BaseAb::setTags(QStringList tags, TagColors colors)
{
    m_tags = std::move(tags);
    m_tagColors = std::move(colors);
    Q_EMIT tagsChanged();
}

void BaseAb::colourUncolouredTags()
{
    QList<QRgb> used;
    for (const qint64 colour : std::as_const(m_tagColors))
        used.append(QRgb(colour));
    for (const QString &tag : std::as_const(m_tags)) {
        if (m_tagColors.contains(tag))
            continue;
        // used grows with each pick, so str2color2 is also told of the colours chosen earlier in
        // this loop.
        const QRgb colour = str2color2(tag, used).rgba();
        m_tagColors.insert(tag, qint64(colour));
        used.append(colour);
    }
}

QString DummyAb::name() const
{
    return u"dummpy"_s;
}

QFuture<bool> DummyAb::pullAbImpl(bool)
{
    return async::ready(false);
}

QFuture<bool> DummyAb::changePersonalHashPassword(const QString &, const QString &)
{
    return async::ready(false);
}

QFuture<void> DummyAb::syncFromRecent(const QList<Peer> &)
{
    return async::done();
}
