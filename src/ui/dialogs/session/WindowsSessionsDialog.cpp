/*
 * Reads the session list before touching the screen, then clears the open dialogs and shows either
 * an error box or the chooser. The drop-down's callback and the Connect button share one string
 * that holds the chosen id: the first writes it, the second reads it when pressed. Their callbacks
 * run long after the function has returned, so the manager and the session are held through
 * QPointer.
 */
#include "WindowsSessionsDialog.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/dialogs/ConnectionDialogRequests.h"
#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/session/ConnectionDialogs.h"
#include "ui/widgets/settings/ComboBox.h"

using namespace Qt::StringLiterals;

namespace {

void showUnusableSessionList(OverlayDialogManager &manager, const QString &title,
    const QString &problem, std::function<void()> closeConnection)
{
    QPointer<OverlayDialogManager> dialogs(&manager);
    SessionDialog dialog;
    dialog.type = u"error"_s;
    dialog.title = title;
    dialog.text = problem;
    // One closure serves both the button and the dialog's own cancel, so either way out clears the
    // dialogs and ends the connection.
    const auto cancel = [dialogs, closeConnection] {
        // The manager may be gone by the time the user answers; the connection is closed even
        // then.
        if (dialogs)
            dialogs->dismissAll();
        closeConnection();
    };
    dialog.buttons = {{u"Cancel"_s, true, {}, cancel}};
    dialog.onCancel = cancel;
    connectiondialogs::showSessionDialog(manager, dialog);
}

} // namespace

void showWindowsSessionsDialog(OverlayDialogManager &manager, FFI &session, const QString &title,
    const QString &text, const QString &sessions, std::function<void()> closeConnection)
{
    const connectionrequests::WindowsSessionList list
        = connectionrequests::parseWindowsSessions(sessions);
    manager.dismissAll();
    if (!list.problem.isEmpty()) {
        showUnusableSessionList(manager, title, list.problem, std::move(closeConnection));
        return;
    }
    const DialogServices services = manager.services();
    QPointer<FFI> target(&session);
    // Captures by copy, because the builder and its callbacks must not refer to the caller's
    // parameters.
    manager.show([=](const DialogCloser &close) -> QWidget * {
        QStringList keys;
        QStringList names;
        for (const connectionrequests::WindowsSession &each : list.sessions) {
            keys.append(each.sid);
            names.append(each.name);
        }
        // Needs at least one session: first() on an empty list is undefined, so an empty list has
        // to be reported as a problem above.
        auto selected = std::make_shared<QString>(keys.first());
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(msgboxContent(services, QString(), title, text));
        auto *choice = new ComboBox(
            keys, names, *selected, [selected](const QString &key) { *selected = key; });
        choice->setObjectName(u"windowsSessions"_s);
        column->addWidget(choice);
        auto *dialog = new CustomAlertDialog(content);
        QPushButton *connect = dialogButton(services, u"Connect"_s, [target, selected, close] {
            // Without a session nothing is sent, but the dialog still closes.
            if (target)
                target->sendSelectedSessionId(*selected);
            close();
        });
        connect->setObjectName(u"windowsSessionsConnect"_s);
        dialog->setActions({connect});
        return dialog;
    });
}
