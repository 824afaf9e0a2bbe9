/*
 * Runs a session's keyboard actions that need a decision first, then types through the session's
 * input model or opens a dialog. Clipboard text reaches typeClipboard() either directly or through
 * the consent dialog's callback. The OS password actions share the edit-icon flag in
 * KeyboardActionsState: the edit action raises it, and the next password press or the dialog's
 * callback lowers it. The session is held weakly, so each public action checks it and finishes at
 * once when it is gone.
 */
#include "KeyboardActionsModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/input/InputModel.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/services/SessionDialogs.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

KeyboardActionsModel &KeyboardActionsModel::of(FFI &session)
{
    // The constructor makes the session the parent, so the search stays with direct children; it
    // also means the session deletes the model.
    if (auto *model
        = session.findChild<KeyboardActionsModel *>(QString(), Qt::FindDirectChildrenOnly))
        return *model;
    return *new KeyboardActionsModel(session);
}

KeyboardActionsModel::KeyboardActionsModel(FFI &session)
    : QObject(&session)
    , m_session(&session)
{
}

bool KeyboardActionsModel::peerIsWayland() const
{
    return m_session && m_session->ffiModel().isPeerLinux()
        && m_session->ffiModel().peerInfo().isWayland();
}

QFuture<void> KeyboardActionsModel::sendClipboardKeystrokes()
{
    if (!m_session)
        return async::done();
    FFI &session = *m_session;
    ModelContext &context = session.context();
    const QString peerId = session.id();
    const QString sessionId = session.sessionIdText();
    const bool stored = context.options().mainGetPeerBoolOptionSync(
        peerId, WaylandConsentDialogModel::kPeerOption);
    const KeyboardActionsState &state = KeyboardActionsState::of(context.registry(), &context);
    // For a Wayland peer with nothing stored and a session id not yet in the state's set, this
    // asks. A stored choice or a remembered session id is each enough to type at once.
    if (!shouldShowWaylandKeyboardPrompt(stored, sessionId, peerIsWayland(), state))
        return typeClipboard();
    // The dialog can outlive this model, so its callback types nothing once the model is gone. The
    // future returned below finishes when the dialog has been handed over, not when the text has
    // been typed.
    const QPointer<KeyboardActionsModel> self = this;
    auto dialog = std::make_unique<WaylandConsentDialogModel>(context, peerId, sessionId,
        [self] { return self ? self->typeClipboard() : async::done(); });
    session.dialogManager().showWaylandKeyboardConsent(std::move(dialog));
    return async::done();
}

QFuture<void> KeyboardActionsModel::typeClipboard()
{
    if (!m_session)
        return async::done();
    // QGuiApplication::clipboard() needs a GUI application. Under a plain QCoreApplication the
    // cast gives null, and the action ends without typing.
    const QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText() || data->text().isEmpty())
        return async::done();
    return m_session->inputModel().inputString(data->text());
}

QFuture<void> KeyboardActionsModel::resetWaylandKeyboardChoice()
{
    if (!m_session)
        return async::done();
    ModelContext &context = m_session->context();
    const QString key = WaylandConsentDialogModel::kPeerOption;
    const QString sessionId = m_session->sessionIdText();
    QFuture<void> stored = context.platformFFI().mainOps().mainSetPeerOption(
        m_session->id(), key, context.options().bool2option(key, false));
    ModelContext *window = &context;
    // Looks at `stored` itself for the error, so a failed write is logged and shown in the toast.
    // From here on the work needs only the window, which is why the session's id was copied as
    // text beforehand.
    return async::then(async::whenFinished(stored, window), window, [window, stored, sessionId] {
        const std::exception_ptr error = async::errorOf(stored);
        if (error)
            qCWarning(lcSession).noquote()
                << "Failed to clear persisted Wayland keyboard permission:" << coreErrorText(error);
        // Forgotten even when the write failed, so this session's consent does not stay in memory
        // after the user withdrew it.
        KeyboardActionsState::of(window->registry(), window)
            .clearWaylandKeyboardPromptSuppressedForConnection(sessionId);
        window->windowServices().showToast(
            translate(window->platformFFI(), error ? u"Failed"_s : u"Successful"_s));
    });
}

QFuture<void> KeyboardActionsModel::osPassword()
{
    if (!m_session)
        return async::done();
    ModelContext &context = m_session->context();
    KeyboardActionsState &state = KeyboardActionsState::of(context.registry(), &context);
    // The press after the edit icon is used up by lowering the flag; the one after that reads the
    // password.
    if (state.osPasswordEditIcon()) {
        state.setOsPasswordEditIcon(false);
        return async::done();
    }
    const QUuid sessionId = m_session->sessionId();
    return async::then(m_session->sessionOps().sessionGetOption(sessionId, u"os-password"_s), this,
        [this](const std::optional<QString> &password) {
            // The session may have closed while the core was answering, so the check at the top is
            // not enough.
            if (!m_session)
                return;
            // A missing password and an empty one count the same: both open the dialog that also
            // types.
            if (!password.value_or(QString()).isEmpty())
                m_session->inputModel().inputOsPassword(*password);
            else
                showPasswordDialog(true);
        });
}

void KeyboardActionsModel::osPasswordEditIcon()
{
    if (!m_session)
        return;
    ModelContext &context = m_session->context();
    // Raised before the dialog opens, because the dialog's callback lowers it; the other order
    // could leave it raised.
    KeyboardActionsState::of(context.registry(), &context).setOsPasswordEditIcon(true);
    showPasswordDialog(false);
}

// The caller must have checked m_session. With `sending` the dialog gets an empty preset and a
// function that types on the peer; without it both stay unset, so editing the password types
// nothing.
void KeyboardActionsModel::showPasswordDialog(bool sending)
{
    ModelContext &context = m_session->context();
    const QPointer<KeyboardActionsState> state
        = &KeyboardActionsState::of(context.registry(), &context);
    std::optional<QString> preset;
    OsPasswordDialogModel::TypeOnPeer typeOnPeer;
    if (sending) {
        preset = QString();
        typeOnPeer
            = [input = QPointer<InputModel>(&m_session->inputModel())](const QString &password) {
                  if (input)
                      input->inputOsPassword(password);
              };
    }
    m_session->dialogManager().showSetOSPassword(std::make_unique<OsPasswordDialogModel>(
        context, m_session->sessionId(), std::move(typeOnPeer), preset, [state] {
            if (state)
                state->setOsPasswordEditIcon(false);
        }));
}
