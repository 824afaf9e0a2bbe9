/*
 * Works out which quality controls a session may show, reads their starting values and sends the
 * user's choices to the core. load() settles the two hide flags first, because the range allowed
 * for the stored quality depends on them. setCustomValues() then builds a chain of sends in which
 * the given values go first and the initial ones fill in for whatever has not been sent. The two
 * sent flags last as long as the model, so the initial values are not repeated by later calls.
 */
#include "ImageQualityDialogModel.h"

#include <functional>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/ConnectionType.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

ImageQualityDialogModel::ImageQualityDialogModel(
    FFI &session, const QString &peerId, QObject *parent)
    : QObject(parent)
    , m_session(&session)
    , m_peerId(peerId)
{
}

// Out-of-range values fall back to the default instead of the nearest limit: 150 becomes 50 when
// more is not offered, and stays 150 when it is.
double ImageQualityDialogModel::clampedQuality(double quality, bool moreOffered)
{
    const int max = moreOffered ? kMaxMoreQuality : kMaxQuality;
    return quality < kMinQuality || quality > max ? kDefaultQuality : quality;
}

// Both limits are allowed values: 5 and 120 pass unchanged, while 144 becomes 30.
double ImageQualityDialogModel::clampedFps(double fps)
{
    return fps < kMinFps || fps > kMaxFps ? kDefaultFps : fps;
}

QFuture<void> ImageQualityDialogModel::load()
{
    if (!m_session)
        return async::done();
    FFI &session = *m_session;
    ModelContext &context = session.context();
    const ConnectionType *type = ConnectionTypeState::find(context.registry(), m_peerId);
    // Without the peer's connection type the connection counts as relayed.
    const bool direct = type && type->direct().isEmpty();
    const QString version = session.ffiModel().peerInfo().version;
    const bool below120 = versionCmp(context.platformFFI(), version, u"1.2.0"_s) < 0;
    const bool below122 = versionCmp(context.platformFFI(), version, u"1.2.2"_s) < 0;
    // If this query fails, the server counts as not public, so only the peer's version can hide
    // controls.
    const QFuture<bool> publicServer = async::recover(corecall::attempt([&] {
        return context.platformFFI().mainOps().mainIsUsingPublicServer();
    }),
        this, false, "[ImageQuality] the server in use:");
    const QUuid id = session.sessionId();
    return async::then(publicServer, this, [this, direct, below120, below122, id](bool isPublic) {
        // Either reason is enough to hide a control. Over a connection that is not relayed on the
        // public server, a 1.2.1 peer gets the frame rate but not the higher qualities, and a
        // 1.1.9 peer gets neither.
        const bool relayedOnPublic = isPublic && !direct;
        m_hideFps = relayedOnPublic || below120;
        m_hideMore = relayedOnPublic || below122;
        // The session may have gone while the server query was pending; the initial values then
        // stay at 50 and 30.
        if (!m_session)
            return async::done();
        QuorvaneSessionOps &core = m_session->sessionOps();
        // Both reads start before either is waited for, and each recovers on its own, so a failed
        // quality read does not cost the stored frame rate.
        const QFuture<std::optional<QList<qint32>>> quality = async::recover(
            corecall::attempt([&] { return core.sessionGetCustomImageQuality(id); }), this,
            std::optional<QList<qint32>>(), "[ImageQuality] the stored quality:");
        const QFuture<std::optional<QString>> fps = async::recover(
            corecall::attempt([&] { return core.sessionGetOption(id, u"custom-fps"_s); }), this,
            std::optional<QString>(), "[ImageQuality] the stored frame rate:");
        return async::then(quality, this, [this, fps](const std::optional<QList<qint32>> &stored) {
            const double first = stored && !stored->isEmpty() ? stored->first() : kDefaultQuality;
            // Needs m_hideMore as set above: a stored 150 opens as 150 when more is offered,
            // otherwise as 50.
            m_initialQuality = clampedQuality(first, !m_hideMore);
            return async::then(fps, this, [this](const std::optional<QString> &text) {
                bool ok = false;
                // A missing or non-numeric option leaves ok false and selects the default of 30.
                const double value = text.value_or(QString()).toDouble(&ok);
                m_initialFps = clampedFps(ok ? value : kDefaultFps);
            });
        });
    });
}

QFuture<void> ImageQualityDialogModel::sendQuality(double quality)
{
    // Set as the send starts, not when it succeeds, so the flag records the attempt. The cast
    // below drops the fraction: 79.9 is sent as 79.
    m_qualitySent = true;
    if (!m_session)
        return async::done();
    FFI &session = *m_session;
    return corecall::attempt([&] {
        return session.sessionOps().sessionSetCustomImageQuality(
            session.sessionId(), qint32(quality));
    });
}

QFuture<void> ImageQualityDialogModel::sendFps(double fps)
{
    m_fpsSent = true;
    if (!m_session)
        return async::done();
    FFI &session = *m_session;
    return corecall::attempt(
        [&] { return session.sessionOps().sessionSetCustomFps(session.sessionId(), qint32(fps)); });
}

QFuture<void> ImageQualityDialogModel::setCustomValues(
    std::optional<double> quality, std::optional<double> fps)
{
    qCDebug(lcSession).nospace() << "setCustomValues quality:"
                                 << (quality ? QString::number(*quality) : u"null"_s)
                                 << ", fps:" << (fps ? QString::number(*fps) : u"null"_s);
    // Each step runs after the one before it succeeded; a failure skips the rest.
    QList<std::function<QFuture<void>()>> steps;
    if (quality)
        steps.append([this, q = *quality] { return sendQuality(q); });
    // A frame rate passed in is sent even when m_hideFps is set; that flag only holds back the
    // initial value below.
    if (fps)
        steps.append([this, f = *fps] { return sendFps(f); });
    // On a first call with quality 80, the step above sends 80 and sets the flag, this one does
    // nothing, and the next sends the initial frame rate unless it is hidden. A later call without
    // values sends nothing.
    steps.append([this] { return m_qualitySent ? async::done() : sendQuality(m_initialQuality); });
    steps.append([this] { return m_hideFps || m_fpsSent ? async::done() : sendFps(m_initialFps); });
    // The flags are read as each step starts, so a value sent above counts as sent. Only the
    // step that waits holds the chain, so it goes once the last step ends.
    using Chain = std::function<QFuture<void>(qsizetype)>;
    // The function refers to itself through a weak pointer, since a strong one would form a cycle
    // and leak. Each continuation locks it into a strong copy, which keeps the chain alive after
    // this method returns.
    auto run = std::make_shared<Chain>();
    *run = [this, steps, weak = std::weak_ptr<Chain>(run)](qsizetype at) -> QFuture<void> {
        if (at == steps.size())
            return async::done();
        return async::then(
            steps[at](), this, [chain = weak.lock(), at] { return (*chain)(at + 1); });
    };
    return (*run)(0);
}
