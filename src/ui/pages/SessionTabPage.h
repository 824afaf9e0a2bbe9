/// The tab page of a session window (remote desktop, camera, file transfer, port forward,
/// terminal): a strip with one tab per peer and the selected tab's page below it, both drawn from
/// the window's tab controller. A view only: the pages and sessions belong to the controller and
/// survive a rebuild of this page.
#pragma once

#include <QPointer>
#include <QWidget>

class DesktopTabController;
class QStackedWidget;
class QTabBar;
class WindowContext;

class SessionTabPage : public QWidget
{
    Q_OBJECT

public:
    SessionTabPage(WindowContext &context, DesktopTabController &tabs, QWidget *parent = nullptr);
    ~SessionTabPage() override;

private:
    void showTabs();
    void showSelected();
    void onTabClicked(int index);
    void onCloseClicked(int index);

    QPointer<DesktopTabController> m_tabs;
    QTabBar *m_bar;
    QStackedWidget *m_stack;
    QWidget *m_empty;
};
