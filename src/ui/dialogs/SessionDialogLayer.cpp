/*
 * Turns a session's dialog requests into calls to the free functions that build each dialog,
 * always with this session's own OverlayDialogManager. The layer keeps no dialog state itself:
 * tags, open dialogs and the overlay area live in the manager. Dialogs that may end the connection
 * also get a closer from `closerOf`. Models that come as a unique_ptr are moved on to the function
 * that shows them.
 */
#include "SessionDialogLayer.h"

#include <QWidget>

#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/keyboard/KbLayoutType.h"
#include "models/session/FFI.h"
#include "ui/dialogs/KbLayoutTypeDialog.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/PrinterDialog.h"
#include "ui/dialogs/SaveFileDialog.h"
#include "ui/dialogs/ScreenshotDialog.h"
#include "ui/dialogs/WaylandConsentDialog.h"
#include "ui/dialogs/session/ConnectionDialogs.h"
#include "ui/dialogs/session/ElevationDialogs.h"
#include "ui/dialogs/session/ImageQualityDialog.h"
#include "ui/dialogs/session/OsPasswordDialog.h"
#include "ui/dialogs/session/TrackpadSpeedDialog.h"
#include "ui/dialogs/session/WindowsSessionsDialog.h"
#include "ui/files/OverwriteDialog.h"

// `closeConnection` may be empty; `closerOf` checks for that when the closer runs, so dialogs need
// no check of their own.
SessionDialogLayer::SessionDialogLayer(
    const DialogServices &services, QWidget *windowOverlay, CloseConnection closeConnection)
    : m_manager(std::make_unique<OverlayDialogManager>(services))
    , m_closeConnection(std::move(closeConnection))
{
    m_manager->setWindowOverlay(windowOverlay);
}

// Defined here because the header only declares OverlayDialogManager, and destroying the
// unique_ptr needs the complete type.
SessionDialogLayer::~SessionDialogLayer() = default;

// Lets code that holds only the session reach the manager. The cast is on a pointer, so another
// SessionDialogs implementation gives null rather than an exception; callers have to handle that
// null.
OverlayDialogManager *SessionDialogLayer::managerOf(FFI &session)
{
    auto *layer = dynamic_cast<SessionDialogLayer *>(&session.dialogManager());
    return layer ? &layer->manager() : nullptr;
}

// The leading `::` picks the free function. Without it the member of the same name would hide it,
// here and in the other methods written this way.
void SessionDialogLayer::msgBox(const MsgBoxRequest &request, MsgBoxActions actions)
{
    ::msgBox(*m_manager, request, std::move(actions));
}

// The returned tag is what `dismissByTag` and `existing` take to address this progress dialog
// later.
QString SessionDialogLayer::showLoading(const QString &text, std::function<void()> onCancel)
{
    return m_manager->showLoading(text, std::move(onCancel));
}

// Reaches only the dialogs of this session's manager; those shown by another manager over the same
// window stay open.
void SessionDialogLayer::dismissAll()
{
    m_manager->dismissAll();
}

void SessionDialogLayer::dismissByTag(const QString &tag)
{
    m_manager->dismissByTag(tag);
}

bool SessionDialogLayer::existing(const QString &tag) const
{
    return m_manager->existing(tag);
}

void SessionDialogLayer::showDialog(const SessionDialog &dialog)
{
    connectiondialogs::showSessionDialog(*m_manager, dialog);
}

// Makes the callback with which a dialog ends the connection. It captures copies of the close
// function and the peer id, not the layer or the session, so it stays usable after either is gone.
// That matters in the destructor too: `m_closeConnection` is destroyed before `m_manager`, which
// then closes its dialogs.
std::function<void()> SessionDialogLayer::closerOf(FFI &session) const
{
    return [close = m_closeConnection, peerId = session.id()] {
        if (close)
            close(peerId);
    };
}

void SessionDialogLayer::enterPasswordDialog(FFI &session)
{
    connectiondialogs::enterPasswordDialog(*m_manager, session, closerOf(session));
}

void SessionDialogLayer::wrongPasswordDialog(FFI &session, const MsgBoxRequest &box)
{
    connectiondialogs::wrongPasswordDialog(*m_manager, session, box, closerOf(session));
}

void SessionDialogLayer::enter2FaDialog(FFI &session)
{
    connectiondialogs::enter2FaDialog(*m_manager, session, closerOf(session));
}

void SessionDialogLayer::enterUserLoginDialog(FFI &session, bool waitForAccept)
{
    connectiondialogs::enterUserLoginDialog(*m_manager, session, waitForAccept, closerOf(session));
}

void SessionDialogLayer::enterUserLoginAndPasswordDialog(FFI &session)
{
    connectiondialogs::enterUserLoginAndPasswordDialog(*m_manager, session, closerOf(session));
}

// The session serves only to make the closer; the dialog itself does not receive it.
void SessionDialogLayer::showWaitAcceptDialog(FFI &session, const MsgBoxRequest &box)
{
    connectiondialogs::showWaitAcceptDialog(*m_manager, box, closerOf(session));
}

// This and the other elevation dialogs get the session but no closer.
void SessionDialogLayer::showWaitUacDialog(FFI &session, const QString &type)
{
    elevationdialogs::showWaitUacDialog(*m_manager, session, type);
}

void SessionDialogLayer::showOnBlockDialog(FFI &session, const MsgBoxRequest &box)
{
    elevationdialogs::showOnBlockDialog(*m_manager, session, box);
}

void SessionDialogLayer::showElevationError(FFI &session, const MsgBoxRequest &box)
{
    elevationdialogs::showElevationError(*m_manager, session, box);
}

void SessionDialogLayer::showRequestElevationDialog(FFI &session)
{
    elevationdialogs::showRequestElevationDialog(*m_manager, session);
}

void SessionDialogLayer::showWindowsSessionsDialog(
    FFI &session, const QString &title, const QString &text, const QString &sessions)
{
    ::showWindowsSessionsDialog(*m_manager, session, title, text, sessions, closerOf(session));
}

void SessionDialogLayer::customImageQualityDialog(FFI &session, const QString &peerId)
{
    ::customImageQualityDialog(*m_manager, session, peerId);
}

void SessionDialogLayer::showScreenshotDialog(const ScreenshotDialogActions &actions)
{
    ::showScreenshotDialog(*m_manager, actions);
}

// The file dialog is a window of its own, not one tracked by the manager, so `dismissAll` does not
// close it. The overlay only names the window to open over; when there is none, the dialog opens
// without a parent.
QFuture<std::optional<QString>> SessionDialogLayer::saveFileDialog(const SaveFileRequest &request)
{
    return ::saveFileDialog(m_manager->overlay(), request);
}

// The caller gives up the model here. The dialog becomes its owner once built, so no pointer to it
// should be kept past the dialog's life.
void SessionDialogLayer::showPrinterDialog(std::unique_ptr<PrinterDialogModel> model)
{
    ::showPrinterDialog(*m_manager, std::move(model));
}

void SessionDialogLayer::showWaylandKeyboardConsent(
    std::unique_ptr<WaylandConsentDialogModel> model)
{
    ::showWaylandKeyboardConsent(*m_manager, std::move(model));
}

void SessionDialogLayer::showSetOSPassword(std::unique_ptr<OsPasswordDialogModel> model)
{
    ::showSetOSPassword(*m_manager, std::move(model));
}

// The chooser works on the layout type found through the session's context, not on the session
// itself.
void SessionDialogLayer::showKbLayoutTypeChooser(FFI &session, const QString &localPlatform)
{
    ::showKbLayoutTypeChooser(*m_manager, KbLayoutType::of(session.context()), localPlatform);
}

void SessionDialogLayer::trackpadSpeedDialog(FFI &session)
{
    ::trackpadSpeedDialog(*m_manager, session);
}

// The answer arrives through the future, so the caller must not expect it when this returns.
QFuture<FileConfirmAnswer> SessionDialogLayer::showFileConfirmDialog(
    const FileConfirmQuestion &question)
{
    return showOverwriteDialog(*m_manager, question);
}
