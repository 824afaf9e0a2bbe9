/// The toolbar's monitor-cycle button: the display switcher with the shown display's number (or
/// "*" while all are shown) on it; a press shows the next display. There only when the user
/// allows it on the toolbar, the peer has two displays or more and its privacy mode lets the
/// view switch. GUI thread.
#pragma once

#include "ui/toolbar/IconMenuButton.h"

class FFI;
class ItemPresence;
class MonitorCycle;

class MainMonitorSwitchButton : public IconMenuButton
{
    Q_OBJECT

public:
    MainMonitorSwitchButton(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    MonitorCycle &cycle() { return *m_cycle; }

private:
    void refresh();

    MonitorCycle *m_cycle;
    ItemPresence *m_presence;
};
