/*
 * Builds the main window's tab strip around a ready-made home widget and registers the tab
 * controller with the window, where other code can look it up. The controller is filled before the
 * DesktopTab view is made on top of it. In an incoming-only build, tab selections also come back
 * to onSelected(), which sizes the native window.
 */
#include "DesktopTabPage.h"

#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/TitleBarFacts.h"
#include "platform/WindowManager.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DragToResizeArea.h"
#include "ui/widgets/TabbarIcons.h"

using namespace Qt::StringLiterals;

DesktopTabPage::DesktopTabPage(WindowContext &context, QWidget *home, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(new DesktopTabController(DesktopTabType::main, context, this))
{
    setObjectName(u"desktopTabPage"_s);
    context.registry().put(m_tabs);
    // Connected before the home tab is added, so a selection made during add() is seen as well.
    if (titlebar::isIncomingOnly(context.platformFFI()))
        connect(m_tabs, &DesktopTabController::tabSelected, this, &DesktopTabPage::onSelected);

    TabInfo tab;
    tab.key = QString::fromLatin1(kHomeKey);
    tab.label = u"Velthar"_s;
    tab.selectedIcon = stripIcon(StripIcon::homeFilled);
    tab.unselectedIcon = stripIcon(StripIcon::homeOutlined);
    tab.closable = false;
    tab.page = home;
    m_tabs->add(std::move(tab));

    DesktopTabOptions options;
    options.showLogo = false;
    options.selectedTabBackgroundColor = QColor(Qt::white);
    options.unSelectedTabBackgroundColor = QColor::fromRgba(kUnselectedTabColor);
    options.selectedBorderColor = QColor::fromRgba(kSelectedBorderColor);
    m_desktopTab = new DesktopTab(context, *m_tabs, options);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (useCompatibleUiMode(context.platformFFI())) {
        // The system's frame resizes the window.
        layout->addWidget(m_desktopTab);
    } else {
        layout->addWidget(new DragToResizeArea(m_desktopTab, context.stateGlobal()));
    }
}

void DesktopTabPage::onSelected(const QString &key)
{
    // Other tabs leave the window's frame as it is.
    if (key != QLatin1StringView(kHomeKey))
        return;
    // The native window can be absent, and then there is nothing to size.
    WindowManager *window = m_context.nativeWindow();
    if (!window)
        return;
    // The top-left corner is kept, so the window changes size without moving.
    window->setFrame(
        QRect(window->frame().topLeft(), m_context.stateGlobal().incomingOnlyHomeSize()));
    window->setResizable(false);
}
