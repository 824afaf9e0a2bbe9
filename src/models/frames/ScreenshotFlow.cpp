/*
 * Runs a screenshot from request to outcome. A timer kept by the session's FfiModel marks a
 * request as pending, and the core's event stops it. An event with a message ends in a message
 * box; otherwise a dialog offers save, copy and discard, and the choice goes back to the core as a
 * short action text. Callbacks that run later hold the session through a QPointer, as it may close
 * while a dialog is open.
 */
#include "ScreenshotFlow.h"

#include <algorithm>

#include <QPointer>
#include <QTimer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace screenshotflow {

namespace {

// A prefix, unlike the other two: the chosen path follows it, as in "0:/tmp/a.png".
const QString kSaveAnswer = u"0:"_s;
const QString kCopyAnswer = u"1"_s;
const QString kDiscardAnswer = u"2"_s;

MsgBoxRequest boxOf(const FFI &session, const QString &type, const QString &text)
{
    MsgBoxRequest box;
    box.sessionId = session.sessionIdText();
    box.type = type;
    box.title = QString::fromLatin1(kTitle);
    box.text = text;
    return box;
}

void answer(FFI &session, const QString &action)
{
    session.sessionOps().sessionHandleScreenshot(session.sessionId(), action);
}

void saveAs(const QPointer<FFI> &session)
{
    if (!session)
        return;
    session->dialogManager().dismissAll();
    // The save-file dialog opens on the next turn, once the screenshot dialog has gone.
    QTimer::singleShot(0, session, [session] {
        if (!session)
            return;
        ModelContext &context = session->context();
        SaveFileRequest request;
        request.title = translate(context.platformFFI(), u"Save as"_s) + u"..."_s;
        request.suggestedName = suggestedFileName(context.clock().msecsSinceEpoch());
        request.extensions = {u"png"_s};
        QFuture<std::optional<QString>> chosen = session->dialogManager().saveFileDialog(request);
        async::onFinished(chosen, session, [session](QFuture<std::optional<QString>> path) {
            // A failed dialog and one closed without a path both end in discard, so the core still
            // gets an answer for the image it took.
            if (async::errorOf(path) || !path.result()) {
                answer(*session, kDiscardAnswer);
                return;
            }
            QFuture<QString> saved = session->sessionOps().sessionHandleScreenshot(
                session->sessionId(), kSaveAnswer + *path.result());
            async::onFinished(saved, session, [session](QFuture<QString> outcome) {
                // The core answers with an error text, and an empty one means the file was saved.
                // A failed call has no such text and gets a fixed one.
                const QString error = async::errorOf(outcome) ? u"Failed to save the screenshot"_s
                                                              : outcome.result();
                if (!error.isEmpty())
                    session->dialogManager().msgBox(
                        boxOf(*session, QString::fromLatin1(kType) + u"-error"_s, error));
            });
        });
    });
}

} // namespace

bool takeScreenshot(FFI &session, int display)
{
    // A second request is refused while one is pending, so the core's next event belongs to a
    // single request.
    if (screenshotInProgress(session))
        return false;
    session.ffiModel().screenshotTimer().start(kRequestTimeout);
    // The index is sent unsigned, so -1 (all displays) is raised to 0 instead of wrapping to a
    // huge number.
    session.sessionOps().sessionTakeScreenshot(session.sessionId(), quint64(std::max(display, 0)));
    return true;
}

bool screenshotInProgress(FFI &session)
{
    return session.ffiModel().screenshotTimer().isActive();
}

QString suggestedFileName(qint64 msecsSinceEpoch)
{
    // Integer division drops the milliseconds: 12999 gives "screenshot_12.png".
    return u"screenshot_%1.png"_s.arg(msecsSinceEpoch / 1000);
}

void handleScreenshot(FFI &session, const QJsonObject &event)
{
    // Stopped before the message is looked at, because a refusal ends the request just as an image
    // does and a new one may start.
    session.ffiModel().screenshotTimer().stop();
    const QString message = event.value("msg"_L1).toString();
    SessionDialogs &dialogs = session.dialogManager();
    if (!message.isEmpty()) {
        dialogs.msgBox(boxOf(session, QString::fromLatin1(kType), message));
        return;
    }
    dialogs.dismissAll();
    const QPointer<FFI> guard = &session;
    ScreenshotDialogActions actions;
    actions.tag = QString::fromLatin1(kType) + u'-' + QString::fromLatin1(kTitle) + u'-'
        + QString::fromLatin1(kTitle);
    actions.saveAs = [guard] { saveAs(guard); };
    // Builds the handler for the choices that need no further input. Saving has its own path,
    // since its answer must wait for a file name.
    const auto answerAndClose = [guard](const QString &action) {
        return [guard, action] {
            if (!guard)
                return;
            answer(*guard, action);
            guard->dialogManager().dismissAll();
        };
    };
    actions.copyToClipboard = answerAndClose(kCopyAnswer);
    actions.cancel = answerAndClose(kDiscardAnswer);
    dialogs.showScreenshotDialog(actions);
}

} // namespace screenshotflow
