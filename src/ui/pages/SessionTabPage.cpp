/*
 * Shows a tab controller's tabs as a strip above a stack of pages. The controller's signals
 * rebuild the strip or switch the page, while clicks go the other way, to the controller or to the
 * tab's own callbacks. The pages are children of the stack just while this view shows them, so the
 * destructor has to release them before the stack is destroyed.
 */
#include "SessionTabPage.h"

#include "app/WindowContext.h"
#include "models/window/DesktopTabController.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Null when the tab has no page or its page is not a widget, so callers check the result.
QWidget *pageOf(const TabInfo &tab)
{
    return qobject_cast<QWidget *>(tab.page.data());
}

} // namespace

SessionTabPage::SessionTabPage(WindowContext &, DesktopTabController &tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabs(&tabs)
    , m_bar(new QTabBar(this))
    , m_stack(new QStackedWidget(this))
    , m_empty(new QWidget(m_stack))
{
    m_bar->setObjectName(u"sessionTabs"_s);
    m_bar->setDocumentMode(true);
    m_bar->setTabsClosable(true);
    m_bar->setExpanding(false);
    // Always in the stack, so there is something to switch to when no tab's page can be shown.
    m_stack->addWidget(m_empty);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);

    connect(m_bar, &QTabBar::tabBarClicked, this, &SessionTabPage::onTabClicked);
    connect(m_bar, &QTabBar::tabCloseRequested, this, &SessionTabPage::onCloseClicked);
    connect(&tabs, &DesktopTabController::tabsChanged, this, &SessionTabPage::showTabs);
    connect(&tabs, &DesktopTabController::selectedChanged, this, &SessionTabPage::showSelected);
    showTabs();
}

SessionTabPage::~SessionTabPage()
{
    // The pages belong to their tabs: hand them back so a rebuilt view can show them again.
    if (!m_tabs)
        return;
    for (const TabInfo &tab : m_tabs->tabs()) {
        // A page that has since been given another parent is left alone.
        if (QWidget *page = pageOf(tab); page && page->parent() == m_stack) {
            m_stack->removeWidget(page);
            page->hide();
            // removeWidget() leaves the page a child of the stack, which would delete it along
            // with itself.
            page->setParent(nullptr);
        }
    }
}

void SessionTabPage::showTabs()
{
    // Emptying and refilling the bar moves its current tab several times; these passing states are
    // not signalled, and showSelected() sets the real one at the end.
    const QSignalBlocker blocker(m_bar);
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    // The bar was just emptied and is filled in the controller's order, so a bar index is also a
    // controller index; the click handlers rely on this.
    for (const TabInfo &tab : m_tabs->tabs()) {
        const int index = m_bar->addTab(tab.label);
        m_bar->setTabData(index, tab.key);
        m_bar->setTabToolTip(index, tab.label);
        if (!tab.closable)
            m_bar->setTabButton(index, QTabBar::RightSide, nullptr);
        // A page already in the stack stays there across rebuilds; adding a new one makes it the
        // stack's child.
        if (QWidget *page = pageOf(tab); page && m_stack->indexOf(page) < 0)
            m_stack->addWidget(page);
    }
    showSelected();
}

void SessionTabPage::showSelected()
{
    // The page is found by the selected tab's key, never by position, so a replaced tab never
    // shows another peer's page; a selection that names no tab shows nothing.
    const TabInfo *selected = m_tabs->selectedTab();
    QWidget *page = selected ? pageOf(*selected) : nullptr;
    m_stack->setCurrentWidget(page && m_stack->indexOf(page) >= 0 ? page : m_empty);
    const QSignalBlocker blocker(m_bar);
    m_bar->setCurrentIndex(selected ? m_tabs->selected() : -1);
}

void SessionTabPage::onTabClicked(int index)
{
    // The bar reports -1 for a click beside the tabs.
    if (!m_tabs || index < 0 || index >= m_tabs->length())
        return;
    m_tabs->jumpTo(index);
    // Runs for a click on the already selected tab too.
    if (const auto &onTap = m_tabs->tabs()[index].onTap)
        onTap();
}

void SessionTabPage::onCloseClicked(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->length())
        return;
    const TabInfo &tab = m_tabs->tabs()[index];
    // A tab with its own onClose decides itself whether it goes; nothing is removed here in that
    // case.
    if (tab.onClose)
        tab.onClose();
    else
        m_tabs->remove(index);
}
