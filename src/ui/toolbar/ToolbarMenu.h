/// The menu of a session toolbar button. While the pointer moves over it, the session's last
/// local pointer position follows (in the session window's coordinates), so choosing an entry
/// re-sends the pointer where it really is. Entries flagged with `keepOpen` run without closing
/// the menu, and the menu can be filled again while it is open, so an entry that changes what
/// the menu shows (a style that reveals a slider) is seen at once. GUI thread.
#pragma once

#include <functional>

#include <QList>
#include <QMenu>
#include <QPointer>

class FFI;
class QAction;

class ToolbarMenu : public QMenu
{
    Q_OBJECT

public:
    /// `anchor` is a widget of the session window the pointer positions are taken against.
    ToolbarMenu(FFI &session, QWidget *anchor, QWidget *parent = nullptr);

    /// Marks `action` to run without closing its menu.
    static void setKeepOpen(QAction *action, bool keepOpen = true);
    static bool keepsOpen(const QAction *action);

    /// Replaces the entries with `entries`; the menu takes them over. The old ones go on a later
    /// turn, so one of them may call this from its own handler.
    void setEntries(const QList<QAction *> &entries);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void trackPointer(QPointF globalPosition);
    /// Runs a keep-open entry in place; false when `action` is not one.
    bool triggerKeepingOpen(QAction *action);

    QPointer<FFI> m_session;
    QPointer<QWidget> m_anchor;
};
