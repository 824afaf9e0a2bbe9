/// The toolbar's keyboard menu ("Keyboard Settings") of a remote-control session: the keyboard
/// modes, this keyboard's layout type (Mac OS peers), the window's input sources, view-only
/// mode and showing the local cursor, the keyboard and mouse toggles, the trackpad speed and
/// the Android keys. Rebuilt from the session's state at every opening; the modes come a
/// moment later, once the core answered which one the session uses. Hidden while the peer
/// refuses the keyboard. GUI thread.
#pragma once

#include <optional>

#include "ui/toolbar/IconSubmenuButton.h"

class KeyboardMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    KeyboardMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    // The sections of the menu, in order (KeyboardMenuSections.cpp).
    /// One radio per offered mode, once the mode read answered; empty until then.
    QList<QAction *> keyboardMode();
    QList<QAction *> localKeyboardType();
    QList<QAction *> inputSource();
    QList<QAction *> viewMode();
    QList<QAction *> showMyCursor();
    QList<QAction *> keyboardToggles();
    QList<QAction *> mouseSpeed();
    QList<QAction *> mobileActions();

private:
    /// The whole menu; a new opening asks the core for the keyboard mode again.
    QList<QAction *> children();
    void readKeyboardMode();
    void updateVisibility();
    bool viewOnly();

    QString m_peerId;
    /// The mode the session uses, for the menu open now; none until the read answered.
    std::optional<QString> m_keyboardMode;
    /// Counts openings, so a read answering late for a closed opening is dropped.
    int m_opening = 0;
    bool m_fillingInMode = false;
};
