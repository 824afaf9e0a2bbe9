/*
 * Runs the action given to the constructor when OK is pressed and, once it succeeds, records the
 * consent and asks the dialog to close. submit() raises the busy flag and starts the action;
 * finishConsent() stores the peer option if asked, marks the session and closes. While the flag is
 * up, a second OK, Cancel and the checkbox have no effect. A failed action or a failed store is
 * logged here and not passed on through the future that submit() returns.
 */
#include "WaylandConsentDialogModel.h"

#include "QuorvaneMainOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/services/WindowServices.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

WaylandConsentDialogModel::WaylandConsentDialogModel(ModelContext &context, QString peerId,
    QString sessionId, std::function<QFuture<void>()> action, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_peerId(std::move(peerId))
    , m_sessionId(std::move(sessionId))
    , m_action(std::move(action))
{
}

void WaylandConsentDialogModel::setRemember(bool remember)
{
    if (m_submitting || remember == m_remember)
        return;
    m_remember = remember;
    Q_EMIT changed();
}

QUrl WaylandConsentDialogModel::issueUrl() const
{
    const QString configured = m_context.options().localOption(kIssueUrlOption);
    const QUrl url(configured.isEmpty() ? kDefaultIssueUrl : configured, QUrl::StrictMode);
    // Only a web page; anything else falls back to the default.
    if (!url.isValid() || (url.scheme() != "https"_L1 && url.scheme() != "http"_L1))
        return QUrl(kDefaultIssueUrl);
    return url;
}

void WaylandConsentDialogModel::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    if (!m_closed)
        Q_EMIT changed();
}

void WaylandConsentDialogModel::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a handler that calls cancel() or markClosed() cannot cause a
    // second closeRequested().
    m_closed = true;
    Q_EMIT closeRequested();
}

void WaylandConsentDialogModel::cancel()
{
    if (!m_submitting)
        close();
}

QFuture<void> WaylandConsentDialogModel::submit()
{
    if (m_submitting || m_closed)
        return async::done();
    setSubmitting(true);
    QFuture<void> ran;
    // The action may throw before it returns a future. Turning that into a failed future sends
    // both kinds of failure through the handler below, which lowers the busy flag again.
    try {
        ran = m_action ? m_action() : async::done();
    } catch (...) {
        ran = async::failed(std::current_exception());
    }
    QPromise<void> promise;
    QFuture<void> finished = promise.future();
    promise.start();
    async::onFinished(ran, this,
        [this, promise = std::make_shared<QPromise<void>>(std::move(promise))](
            const QFuture<void> &outcome) {
            if (const std::exception_ptr error = async::errorOf(outcome)) {
                qCWarning(lcSession).noquote()
                    << "Failed to enable Wayland keyboard input consent:" << coreErrorText(error);
                // The promise finishes normally here as well, so a caller tells failure from
                // success by closed(), not by the future.
                setSubmitting(false);
                promise->finish();
                return;
            }
            async::onFinished(
                finishConsent(), this, [promise](const QFuture<void> &) { promise->finish(); });
        });
    return finished;
}

QFuture<void> WaylandConsentDialogModel::finishConsent()
{
    QFuture<void> stored = async::done();
    // With the box unchecked nothing is written: a value stored earlier stays as it is.
    if (m_remember) {
        const QString on = m_context.options().bool2option(kPeerOption, true);
        stored = m_context.platformFFI().mainOps().mainSetPeerOption(m_peerId, kPeerOption, on);
    }
    const bool remember = m_remember;
    // The error is read from the stored future inside the continuation, so a failed store still
    // marks the session and closes; it only adds the toast.
    return async::then(async::whenFinished(stored, this), this, [this, stored, remember] {
        const std::exception_ptr error = async::errorOf(stored);
        if (error)
            qCWarning(lcSession).noquote()
                << "Failed to persist Wayland keyboard input consent:" << coreErrorText(error);
        KeyboardActionsState::of(m_context.registry(), &m_context)
            .setWaylandKeyboardPromptSuppressedForConnection(m_sessionId);
        // Cleared directly, not through setSubmitting(), so no changed() enables the controls just
        // before the dialog goes.
        m_submitting = false;
        close();
        if (remember && error)
            m_context.windowServices().showToast(translate(m_context.platformFFI(), u"Failed"_s));
    });
}
