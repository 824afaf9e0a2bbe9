/// The toolbar's monitor chooser: with the user default "show_monitors_toolbar" on, a row of
/// display buttons right on the toolbar; otherwise one button showing a miniature of the peer's
/// monitors, whose menu holds that row and, for a peer that serves a window per display, the
/// choice to show displays as individual windows. There only while the peer has two displays or
/// more and its privacy mode lets the view switch. Docked on a side edge, the whole chooser is
/// turned with the toolbar. Rebuilds when the displays, the shown one or privacy mode change.
/// GUI thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class FFI;
class IconMenuButton;
class IconSubmenuButton;
class ItemPresence;
class MonitorCycle;
class QAction;
class QBoxLayout;

class MonitorMenu : public QWidget
{
    Q_OBJECT

public:
    MonitorMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    /// The toolbar's docking edge: the chooser turns a quarter turn clockwise on the left edge,
    /// three quarter turns on the right, and not at all on the top and bottom.
    void setDockEdge(Qt::Edge edge);
    /// Clockwise quarter turns for the docking edge.
    int quarterTurns() const { return m_quarterTurns; }

    /// The user default puts the display buttons on the toolbar itself.
    bool showMonitorsToolbar() const;
    /// The peer serves a window per display.
    bool supportIndividualWindows() const;

    /// The display buttons now shown on the toolbar (none in the menu form).
    QList<IconMenuButton *> toolbarButtons() const;
    /// The menu button of the menu form; null in the row form.
    IconSubmenuButton *submenuButton() const { return m_submenu; }

    /// Shows `display` (-1: all): in the menu, the pointer is re-sent first; the shown one
    /// changes nothing more; else it opens in its own window when so chosen, or in this tab,
    /// where the remote cursor moves onto it only when chosen in the menu.
    void onPressed(int display, bool buttonsInToolbar);

private:
    void refresh();
    /// The checkbox "Show displays as individual windows"; only while the session is there.
    QAction *chooseDisplayBehavior();
    void clearRow();
    /// One button per display, then one for all of them when the peer serves a window per
    /// display.
    QList<IconMenuButton *> buildMonitorList(bool buttonsInToolbar, int quarterTurns);
    IconMenuButton *buildOneMonitorButton(int display, bool buttonsInToolbar, int quarterTurns);
    /// The menu form's entries: the row of buttons, then the individual-windows choice.
    QList<QAction *> buildMonitorSubmenu();
    void showSubmenuButton();

    MonitorCycle *m_cycle;
    ItemPresence *m_presence;
    QBoxLayout *m_layout;
    QList<QPointer<IconMenuButton>> m_row;
    QPointer<IconSubmenuButton> m_submenu;
    int m_quarterTurns = 0;
};
