/// The toolbar's "Control Actions" button: its menu lists the session's control actions as the
/// session allows them at the moment it opens (a divider between the two runs), each with the
/// key combination bound to it, when there is one, at its right in the hint colour. Opening the
/// menu also registers the actions' shortcut handlers again. GUI thread.
#pragma once

#include "models/toolbar/ToolbarMenuItems.h"
#include "ui/toolbar/IconSubmenuButton.h"

class ControlMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    ControlMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    /// The menu's entries for the session as it stands.
    QList<QAction *> entries();

private:
    QAction *entryOf(const TTextMenu &entry);

    QString m_peerId;
};
