/// The toolbar's mobile-actions button, shown only for an Android peer: it shows and hides the
/// session's bar of mobile actions (back, home, recent apps), in the active colours while the
/// bar is shown; the choice is stored for later sessions. GUI thread.
#pragma once

#include <QPointer>

#include "ui/toolbar/IconMenuButton.h"

class FFI;
class ItemPresence;
class OverlayDialogManager;

class MobileActionMenu : public IconMenuButton
{
    Q_OBJECT

public:
    MobileActionMenu(FFI &ffi, QWidget *parent = nullptr);

private:
    void showPeer();
    void showOverlayVisible(bool visible);
    void toggle();

    QPointer<FFI> m_ffi;
    QPointer<OverlayDialogManager> m_dialogs;
    ItemPresence *m_presence;
};
