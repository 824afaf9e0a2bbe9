// The generic message box with its automatic retry and the connection-end note, and the
// delayed privacy-mode failure.

#include "FfiModel.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionReconnect.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

// Shows a session's message boxes through the dialog manager and tells the reconnect logic about
// each one. showMsgBox packs its arguments into one request, attaches the callbacks the box may
// run, and always ends with m_reconnect->afterMessageBox. showPrivacyFailedDialog takes the same
// path after a delay. Since a box can outlive the call that opened it, its callbacks hold the
// window context or a guarded pointer to the model.
bool FfiModel::allowAskForNoteAtEndOfConnection(bool) const
{
    if (!m_ffi || !m_context.options().mainGetLocalBoolOptionSync(u"allow-ask-for-note"_s))
        return false;
    // The note needs the audit server's id of this connection, which no session holds yet.
    awaitingModel("FfiModel.auditGuid"_L1, "allowAskForNoteAtEndOfConnection"_L1);
    return false;
}

// With closeUnlessCancelled false the connection closes whatever the dialog answers. With true, an
// answer of cancelled keeps it open and any other answer closes it.
QFuture<void> FfiModel::askNoteThenClose(const MsgBoxRequest &box, bool closeUnlessCancelled)
{
    if (!m_ffi)
        return async::done();
    ModelContext *context = &m_context;
    return async::then(m_ffi->dialogManager().showConnEndAuditDialogCloseCanceled(*m_ffi, box),
        this, [context, closeUnlessCancelled](bool cancelled) {
            if (!closeUnlessCancelled || !cancelled)
                context->sessionWindow().closeConnection();
        });
}

QFuture<void> FfiModel::showMsgBox(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = title;
    box.text = text;
    box.link = link;
    box.inPortForwardWindow = m_context.desktopType() == DesktopType::portForward;
    const bool askNote
        = m_ffi && allowAskForNoteAtEndOfConnection(false) && title == "Connection Error"_L1;

    // Stays finished for an ordinary box, so the caller does not wait for the user to answer it.
    QFuture<void> shown = async::done();
    if (askNote && !retry) {
        shown = askNoteThenClose(box, false);
    } else if (m_ffi) {
        ModelContext *context = &m_context;
        QPointer<FfiModel> self(this);
        MsgBoxActions actions;
        actions.closeConnection = [context] { context->sessionWindow().closeConnection(); };
        if (retry) {
            // Read before afterMessageBox runs below, so the box carries the timeout as it stood
            // when it was requested.
            box.reconnectTimeout = int(m_reconnect->reconnectTimeout());
            actions.reconnect = [self, sessionId](bool forceRelay) {
                if (self)
                    self->m_reconnect->reconnect(sessionId, forceRelay);
            };
        }
        if (askNote && retry) {
            actions.onSubmit = [self, box] {
                if (!self)
                    return;
                self->m_reconnect->reconnectTimer().stop();
                async::onFinished(
                    self->askNoteThenClose(box, false), self.data(), [](const QFuture<void> &) {});
            };
        }
        m_ffi->dialogManager().msgBox(box, std::move(actions));
    }
    // Reached on every path, even without m_ffi when no box could be shown.
    m_reconnect->afterMessageBox(retry);
    return shown;
}

void FfiModel::showPrivacyFailedDialog(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    QPointer<FfiModel> self(this);
    // The arguments are captured by value because the caller's references may be gone when the
    // timer fires.
    m_context.clock().singleShot(
        kPrivacyFailedDelay, this, [self, sessionId, type, title, text, link, retry] {
            // Not over a session that closed meanwhile.
            if (!self || !self->m_ffi || self->m_ffi->isClosed())
                return;
            async::onFinished(self->showMsgBox(sessionId, type, title, text, link, retry),
                self.data(), [](const QFuture<void> &) {});
        });
}
