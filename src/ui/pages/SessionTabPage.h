/// The tab page of a session window (remote desktop, camera, file transfer, port forward,
/// terminal): one tab per peer. The session views themselves come later; each tab shows which
/// peer it is for.
#pragma once

#include "common/WindowKinds.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class QTabWidget;
class WindowContext;

class SessionTabPage : public QWidget
{
    Q_OBJECT

public:
    SessionTabPage(WindowContext &context, WindowType kind, const QJsonObject &arguments,
                   QWidget *parent = nullptr);

    WindowType kind() const { return m_kind; }
    /// The peer ids of the tabs, in tab order.
    QStringList peerIds() const;
    /// Adds a tab for the session the window arguments describe (port forward: only when no tab
    /// has that peer yet); selects it.
    void addSession(const QJsonObject &arguments);
    /// Selects the tab of that peer; false when there is none.
    bool selectPeer(const QString &peerId);
    int tabCount() const;
    /// The peer id of the selected tab, or empty.
    QString selectedPeerId() const;
    /// Removes every tab.
    void clearTabs();

Q_SIGNALS:
    void tabsChanged();

private:
    WindowContext &m_context;
    WindowType m_kind;
    QTabWidget *m_tabs;
};
