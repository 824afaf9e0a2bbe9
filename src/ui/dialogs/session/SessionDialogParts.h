/// Pieces the session dialogs share: a centred title with an icon in front, the dense check box
/// under their fields, the description text above them, and the icons of "Cancel" and "OK".
#pragma once

#include <QString>

#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/fields/FieldIcons.h"

class DialogTextField;
class QCheckBox;
class QLabel;
class QWidget;

/// `icon` then the translated `title` (21 px), centred; the icon in `color` when it is valid,
/// else in the text colour.
QWidget *iconTitle(
    const DialogServices &services, FieldIcon icon, const QString &title, QColor color = {});
/// A compact check box with the translated `label` behind its box.
QCheckBox *denseCheckBox(
    const DialogServices &services, const QString &label, bool checked, const QString &objectName);
/// The translated `key` at 16 px, wrapped over at most three lines.
QLabel *descriptionText(const DialogServices &services, const QString &key);
/// A "Username" field with an account icon in front and the hint `hintKey` (none when empty).
DialogTextField *usernameField(
    const DialogServices &services, const QString &hintKey, const QString &objectName);
/// Gives "Cancel" a close icon and "OK" a done icon.
void iconizeOkCancel(const OkCancelButtons &buttons);
