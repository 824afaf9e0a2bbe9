/// The title bar and page area every window draws over its tab controller: a bar 28 pixels
/// high (27 and a 1-pixel divider in the main window; none in full screen) holding the logo,
/// the tab strip and the window buttons, where the user drags the window and double-clicks to
/// maximize it; below it the selected tab's page, found by the tab's key. The window-wide side
/// (frame events, the close procedure) is DesktopTabState. A view: the pages belong to the
/// controller and survive a rebuild of the bar.
#pragma once

#include <QPointer>
#include <QWidget>

#include "models/window/DesktopTabController.h"
#include "ui/widgets/DesktopTabOptions.h"

class DesktopTabState;
class DesktopTabStrip;
class QStackedWidget;
class WindowActionPanel;
class WindowContext;

class DesktopTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBarHeight = 28;
    /// The fixed bar colour of the main, installer and connection-manager windows.
    static constexpr QRgb kMainBarColor = 0xFFEDF1F5;

    DesktopTab(WindowContext &context, DesktopTabController &tabs, DesktopTabOptions options = {},
        QWidget *parent = nullptr);
    ~DesktopTab() override;

    /// Session tabs' captions: the peer's alias or id, with its host name.
    static LabelGetter tablabelGetter(WindowContext &context);
    /// A bar over a controller of its own, holding `tabs`: made, kept in the window's registry
    /// and deleted with the bar, for windows whose tabs live as long as their view.
    static DesktopTab *withOwnTabs(WindowContext &context, DesktopTabType kind, QList<TabInfo> tabs,
        DesktopTabOptions options = {});

    DesktopTabController *tabs() const { return m_tabs; }
    DesktopTabState &state() const { return m_state; }
    /// The bar (hidden in full screen).
    QWidget *bar() const { return m_barBox; }
    DesktopTabStrip *strip() const { return m_strip; }
    WindowActionPanel *panel() const { return m_panel; }
    /// The page shown now; null when the selection names no tab.
    QWidget *currentPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class GestureArea;

    void showBar();
    void showPages();
    void showSelectedPage();
    QWidget *pageOf(int index) const;

    WindowContext &m_context;
    QPointer<DesktopTabController> m_tabs;
    DesktopTabState &m_state;
    DesktopTabOptions m_options;
    QWidget *m_barBox;
    DesktopTabStrip *m_strip;
    WindowActionPanel *m_panel;
    QStackedWidget *m_pages;
    QWidget *m_noPage;
};
