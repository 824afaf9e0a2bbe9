/// The message boxes: the session message box chosen by its type (buttons, icon and colour; the
/// insecure-connection question; the reconnect countdown), its body, and the plain dialog with
/// a title, any content and buttons.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariant>

#include "models/services/MsgBoxRequest.h"

class OverlayDialogManager;
class QWidget;
struct DialogServices;

/// Dismisses every dialog of `manager`, then shows the box of `request` under its tag
/// (msgBoxTag). Buttons, left to right: JumpLink, Reconnect (counting down), Close, Cancel, OK,
/// as the type allows. OK dismisses all and runs `onSubmit`, or else closes the connection
/// unless the type contains "custom" or the window is a port-forward window; Cancel and Close
/// dismiss all. Enter is OK and Escape is Cancel where those buttons are shown.
void msgBox(
    OverlayDialogManager &manager, const MsgBoxRequest &request, MsgBoxActions actions = {});

/// The body of a message box: the type's icon, the translated title (21 px) and the translated
/// text with clickable links, all selectable.
QWidget *msgboxContent(
    const DialogServices &services, const QString &type, const QString &title, const QString &text);

/// A dialog's title: the translation of `title` at 21 px.
QWidget *dialogTitle(const DialogServices &services, const QString &title);

/// A plain dialog under the manager's running number: the translated title, `content` and
/// `buttons`; Escape closes it.
QFuture<QVariant> msgBoxCommon(OverlayDialogManager &manager, const QString &title,
    QWidget *content, const QList<QWidget *> &buttons);
