/// The chip a remote-desktop window shows in its title bar while the selected tab's session is
/// in relative mouse mode: how to leave it. Follows the tab controller and the window state's
/// relative-mouse flags. Owned by the title bar. GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

class DesktopTabController;
class StateGlobal;

class RelativeMouseModeHint : public QWidget
{
    Q_OBJECT

public:
    RelativeMouseModeHint(
        DesktopTabController &tabs, StateGlobal &state, QString text, QWidget *parent = nullptr);

    /// The selected tab's session is in relative mouse mode.
    bool shown() const { return m_shown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<DesktopTabController> m_tabs;
    QPointer<StateGlobal> m_state;
    const QString m_text;
    bool m_shown = false;
};
