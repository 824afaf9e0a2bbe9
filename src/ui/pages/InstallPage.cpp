/*
 * Wraps the installer body in a single tab that cannot be closed and puts the tab strip in a
 * layout without margins. The constructor builds the body first, because the tab description that
 * creates the DesktopTab points at it; painting just fills the theme's background behind the
 * children.
 */
#include "InstallPage.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DragToResizeArea.h"
#include "ui/windows/AppWindow.h"

InstallPage::InstallPage(
    AppWindow &window, InstallPageBody::FolderPicker pickFolder, QWidget *parent)
    : QWidget(parent)
    , m_body(new InstallPageBody(window, std::move(pickFolder)))
{
    setObjectName(QStringLiteral("installPage"));
    WindowContext &context = window.context();
    TabInfo tab;
    tab.key = QString::fromLatin1(kTabKey);
    tab.label = tab.key;
    tab.closable = false;
    tab.page = m_body;
    // The tab list is passed in at creation, so the page keeps no controller of its own and
    // reaches the tabs through the DesktopTab.
    m_desktopTab = DesktopTab::withOwnTabs(context, DesktopTabType::main, {tab});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without the system's frame, the page has to supply the resizing edges itself.
    if (useCompatibleUiMode(context.platformFFI()))
        layout->addWidget(m_desktopTab); // the system's frame resizes the window
    else
        layout->addWidget(new DragToResizeArea(m_desktopTab, context.stateGlobal()));
}

void InstallPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), MyTheme::of(this).colors.background);
}
