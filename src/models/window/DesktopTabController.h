/// The tab list of one window: its ordered tabs, which one is selected, and the delayed request
/// that brings the selected tab's strip entry and page into view. Made by the page that owns the
/// window's tabs and put into the window's instance registry without a tag; the tab bar draws it
/// and calls its operations. It owns each tab's page and session home and deletes them with the
/// tab. Lives on the window's thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Clock;
class ModelContext;
class TabSession;

/// The kind of tab bar, fixed per controller.
enum class DesktopTabType {
    main,
    cm,
    remoteScreen,
    fileTransfer,
    viewCamera,
    portForward,
    terminal,
    install
};

/// One tab, built by the page that adds it.
struct TabInfo {
    /// Unique within its controller: the peer id for session tabs, "Home" for the main tab.
    QString key;
    QString label;
    /// Shown only when both icons are given.
    QIcon selectedIcon;
    QIcon unselectedIcon;
    bool closable = true;
    /// Runs instead of removing the tab when the user closes it.
    std::function<void()> onClose;
    /// Runs after a click on the tab has selected it.
    std::function<void()> onTap;
    /// What the window shows while the tab is selected (a widget; the model only keeps it).
    QPointer<QObject> page;
    /// The session the tab shows, for session tabs.
    QPointer<TabSession> session;
};

class DesktopTabController : public QObject
{
    Q_OBJECT

public:
    /// `reportEverySelection`: builds that take only incoming or only outgoing connections
    /// report every selection, also those that ask not to.
    DesktopTabController(
        DesktopTabType type, Clock &clock, bool reportEverySelection, QObject *parent = nullptr);
    /// A controller on the window's clock that reports as the window's build asks.
    DesktopTabController(DesktopTabType type, ModelContext &context, QObject *parent = nullptr);
    ~DesktopTabController() override;

    DesktopTabType tabType() const { return m_type; }
    const QList<TabInfo> &tabs() const { return m_tabs; }
    int length() const { return int(m_tabs.size()); }
    /// The selected index; it may lie outside the tabs (see clear()).
    int selected() const { return m_selected; }
    /// The selected tab, or null when the selection names none.
    const TabInfo *selectedTab() const;
    /// The index of the first tab with that key, or -1.
    int indexOf(const QString &key) const;
    /// The page of the first tab with that key, or null.
    QObject *widget(const QString &key) const;

    /// Appends the tab unless one has its key (then the new record is dropped), then selects it
    /// without reporting the selection.
    void add(TabInfo tab);
    /// Removes the tab at `index` (out of range: nothing), moves the selection and reports it.
    void remove(int index);
    /// Selects the tab at `index`; false for a negative index. The strip and page follow after
    /// 100 ms.
    bool jumpTo(int index, bool callOnSelected = true);
    bool jumpToByKey(const QString &key);
    /// Selects the first tab with that key whose session shows `display` (of a camera session
    /// with `isCamera`).
    bool jumpToByKeyAndDisplay(const QString &key, int display, bool isCamera = false);
    /// Removes the tab with that key, or the selected one for a null key.
    void closeBy(const QString &key = QString());
    /// Removes every tab at once; the selection stays as it was and nothing is reported.
    void clear();

    /// The terminal window's own way to close (instead of closing a tab).
    std::function<QFuture<void>()> closeWindowHook;

Q_SIGNALS:
    void tabsChanged();
    void selectedChanged(int index);
    /// A tab was selected and the selection is reported (the owning page's "on selected").
    void tabSelected(const QString &key);
    /// A tab was removed (after the new selection was reported).
    void tabRemoved(int index, const QString &key);
    /// 100 ms after a selection: bring the tab at `index` and its page into view.
    void scrollToTabRequested(int index);

private:
    void dispose(const TabInfo &tab);

    DesktopTabType m_type;
    /// Pages and session homes of removed tabs, waiting for their later turn; the controller's
    /// end deletes the ones still waiting, so none outlives the window it refers to.
    QList<QPointer<QObject>> m_disposing;
    Clock &m_clock;
    bool m_reportEverySelection;
    QList<TabInfo> m_tabs;
    int m_selected = 0;
};
