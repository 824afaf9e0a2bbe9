/// The toolbar's keyboard menu ("Keyboard Settings") of a remote-control session, drawing the
/// entries its model describes (`keyboardMenuEntries`). Rebuilt from the session's state at
/// every opening; the modes come a moment later, once the core answered which one the session
/// uses. Hidden while the peer refuses the keyboard. GUI thread.
#pragma once

#include <optional>

#include "ui/toolbar/IconSubmenuButton.h"

class KeyboardMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    KeyboardMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

private:
    /// The whole menu; a new opening asks the core for the keyboard mode again.
    QList<QAction *> children();
    void readKeyboardMode();
    void updateVisibility();

    QString m_peerId;
    /// The mode the session uses, for the menu open now; none until the read answered.
    std::optional<QString> m_keyboardMode;
    /// Counts openings, so a read answering late for a closed opening is dropped.
    int m_opening = 0;
    bool m_fillingInMode = false;
};
