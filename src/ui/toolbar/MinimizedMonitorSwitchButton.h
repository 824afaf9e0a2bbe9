/// The monitor-cycle button on the collapsed toolbar's handle: a small display switcher in the
/// active colour with the shown display's number; a press shows the next display. There only
/// when the user allows it on both the toolbar and the handle, the peer has more than one display
/// and its privacy mode lets the view switch. GUI thread.
#pragma once

#include <QAbstractButton>

class FFI;
class ItemPresence;
class MonitorCycle;

class MinimizedMonitorSwitchButton : public QAbstractButton
{
    Q_OBJECT

public:
    MinimizedMonitorSwitchButton(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    MonitorCycle &cycle() { return *m_cycle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    MonitorCycle *m_cycle;
    ItemPresence *m_presence;
    bool m_hovered = false;
};
