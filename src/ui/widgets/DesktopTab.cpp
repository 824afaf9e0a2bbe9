/*
 * Builds a window's title bar and page area from the tab controller and keeps both in step with
 * it. A change of the tabs goes through showPages(), which matches the page stack to the tabs and
 * ends in showSelectedPage(); a change of selection runs only the latter, and showBar() decides
 * whether the bar is seen. Drags and taps on the free part of the bar go to the window's
 * DesktopTabState, which is given the bar in the constructor and the window on show. The
 * controller is held through a QPointer, so the view copes with one that is gone.
 */
#include "DesktopTab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>

#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "common/Links.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/DesktopTabStrip.h"
#include "ui/widgets/Logo.h"
#include "ui/widgets/WindowActionPanel.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLogoSize = 16;
constexpr int kLogoLeft = 5;
constexpr int kLogoGap = 10;
constexpr int kPanelGap = 10;

/// The main, installer and connection-manager windows: their bar has a fixed colour.
bool hasMainBar(DesktopTabType kind)
{
    return kind == DesktopTabType::main || kind == DesktopTabType::cm;
}

} // namespace

/// The free part of the bar (logo, strip, empty room): a drag there moves the window, a tap
/// is half of a double tap. Presses on a tab or a button never get here.
class DesktopTab::GestureArea : public QWidget
{
public:
    GestureArea(DesktopTabState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(u"dragArea"_s);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { press(event); }
    // Qt sends the second press of a double click as this event instead of a press. Without it the
    // second release would not count as a tap, and the state would see only one half.
    void mouseDoubleClickEvent(QMouseEvent *event) override { press(event); }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint global = event->globalPosition().toPoint();
        // A drag begins once per press, and only after the pointer has gone the platform's drag
        // distance, so a slightly shaky click still ends as a tap.
        if (!m_dragging
            && (global - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            // The system moves the window where it can, so snapping behaves as usual.
            m_movingByHand = !m_state.startDragging();
            // Where the window was grabbed, measured from the press and not from the present
            // position, so the window catches up with the distance used by the threshold. With a
            // press at (500, 300) and the window at (400, 290) the offset is (100, 10); a pointer
            // at (520, 300) then puts the window at (420, 290).
            m_offset = m_pressedAt - window()->pos();
        }
        if (m_movingByHand)
            window()->move(global - m_offset);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // Worked out before the flags are cleared on the next line, and acted on after, so tap()
        // runs with the gesture already over.
        const bool tapped = m_pressed && !m_dragging && event->button() == Qt::LeftButton;
        m_pressed = m_dragging = m_movingByHand = false;
        if (tapped)
            m_state.tap();
    }

private:
    void press(QMouseEvent *event)
    {
        event->accept();
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        m_dragging = m_movingByHand = false;
        m_pressedAt = event->globalPosition().toPoint();
    }

    DesktopTabState &m_state;
    QPoint m_pressedAt;
    QPoint m_offset;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_movingByHand = false;
};

LabelGetter DesktopTab::tablabelGetter(WindowContext &context)
{
    // The getter may be kept longer than the window's context; once that is gone it falls back to
    // the plain id.
    QPointer<WindowContext> guard(&context);
    return [guard](const QString &peerId) {
        return guard ? tabLabel(*guard, peerId) : peerIdForDisplay(peerId);
    };
}

DesktopTab *DesktopTab::withOwnTabs(
    WindowContext &context, DesktopTabType kind, QList<TabInfo> tabs, DesktopTabOptions options)
{
    // The tabs are added before the bar is built, so the bar's constructor already finds their
    // pages. The controller gets its parent last, because the bar that owns it does not exist
    // earlier. On deletion the bar's destructor body runs before its children are deleted, so the
    // pages are handed back while the controller still lives.
    auto *controller = new DesktopTabController(kind, context);
    context.registry().put(controller);
    for (TabInfo &tab : tabs)
        controller->add(std::move(tab));
    auto *bar = new DesktopTab(context, *controller, std::move(options));
    controller->setParent(bar);
    return bar;
}

DesktopTab::DesktopTab(
    WindowContext &context, DesktopTabController &tabs, DesktopTabOptions options, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(&tabs)
    , m_state(DesktopTabState::of(context))
    , m_options(std::move(options))
    , m_barBox(new QWidget(this))
    , m_pages(new QStackedWidget(this))
    , m_noPage(new QWidget(m_pages))
{
    setObjectName(u"desktopTab"_s);
    // `options` was moved from in the initializer list, so everything from here on reads
    // m_options.
    m_state.setBar(&tabs, m_options.showMaximize, m_options.onWindowCloseButton);
    const DesktopTabType kind = tabs.tabType();
    const bool compatible = useCompatibleUiMode(context.platformFFI());

    // The bar: logo and strip in the gesture area, then the window buttons.
    auto *bar = new QWidget(m_barBox);
    bar->setObjectName(u"bar"_s);
    // The main window gives one pixel to the divider below: 27 + 1 = 28, the fixed height of the
    // box around both.
    bar->setFixedHeight(kind == DesktopTabType::main ? kBarHeight - 1 : kBarHeight);
    auto *gesture = new GestureArea(m_state, bar);
    auto *gestureRow = new QHBoxLayout(gesture);
    gestureRow->setContentsMargins(0, 0, 0, 0);
    gestureRow->setSpacing(0);
    if (!compatible && m_options.showLogo) {
        gestureRow->addSpacing(kLogoLeft);
        auto *logo = new Logo(kLogoSize, gesture);
        logo->setObjectName(u"logo"_s);
        gestureRow->addWidget(logo, 0, Qt::AlignVCenter);
        gestureRow->addSpacing(kLogoGap);
    }
    m_strip = new DesktopTabStrip(context, tabs, m_options, gesture);
    gestureRow->addWidget(m_strip, 0, Qt::AlignVCenter);
    gestureRow->addStretch(1);
    QWidget *tail = m_options.tail ? m_options.tail() : nullptr;
    m_panel = new WindowActionPanel(
        context, tabs, m_state, m_options.showMaximize, tail, m_options.labelGetter, bar);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    // The gesture area takes all the width the window buttons leave, so the empty room right of
    // the tabs can be dragged too.
    barRow->addWidget(gesture, 1);
    barRow->addSpacing(kPanelGap);
    barRow->addWidget(m_panel, 0, Qt::AlignVCenter);

    auto *barColumn = new QVBoxLayout(m_barBox);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    barColumn->addWidget(bar);
    if (kind == DesktopTabType::main) {
        auto *divider = new QWidget(m_barBox);
        divider->setObjectName(u"barDivider"_s);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, MyTheme::color(this).divider);
        divider->setPalette(palette);
        barColumn->addWidget(divider);
    }
    m_barBox->setFixedHeight(kBarHeight);
    if (hasMainBar(kind)) {
        // The theme's style sheet paints the bar of these windows in their fixed colour.
        m_barBox->setObjectName(u"titleBar"_s);
        m_barBox->setAttribute(Qt::WA_StyledBackground);
    } else {
        m_barBox->setObjectName(u"tabBar"_s);
    }

    // The page area: the selected tab's page; black behind a remote screen.
    m_pages->setObjectName(u"pageArea"_s);
    // The placeholder is a permanent entry of the stack, shown when there is no page to show. The
    // loops over the stack must skip it.
    m_pages->addWidget(m_noPage);
    if (kind == DesktopTabType::remoteScreen) {
        m_pages->setAutoFillBackground(true);
        QPalette palette = m_pages->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_pages->setPalette(palette);
    }
    // A builder may wrap the page stack in a view of its own; the result goes into the column,
    // while pages are still switched in m_pages.
    QWidget *pageView = m_options.pageViewBuilder ? m_options.pageViewBuilder(m_pages) : m_pages;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_barBox);
    column->addWidget(pageView, 1);

    connect(
        m_strip, &DesktopTabStrip::hiddenKeysChanged, m_panel, &WindowActionPanel::setHiddenKeys);
    connect(&tabs, &DesktopTabController::tabsChanged, this, [this] {
        showPages();
        showBar();
    });
    connect(&tabs, &DesktopTabController::selectedChanged, this, &DesktopTab::showSelectedPage);
    connect(&context.stateGlobal(), &StateGlobal::showTabBarChanged, this, &DesktopTab::showBar);
    // The signals report later changes only, so the tabs and bar state that exist already are
    // shown here.
    showPages();
    showBar();
}

DesktopTab::~DesktopTab()
{
    // The pages belong to their tabs: hand them back so a rebuilt bar can show them again.
    for (int i = m_pages->count() - 1; i >= 0; --i) {
        QWidget *page = m_pages->widget(i);
        if (page == m_noPage)
            continue;
        // Taking a page out of the stack leaves it a child of the stack, which would delete it
        // along with itself; clearing the parent prevents that. The loop runs backwards because
        // each removal shifts the later indices down.
        m_pages->removeWidget(page);
        page->hide();
        page->setParent(nullptr);
    }
}

QWidget *DesktopTab::currentPage() const
{
    QWidget *page = m_pages->currentWidget();
    // The placeholder is reported as null, so callers never mistake it for a tab's page.
    return page == m_noPage ? nullptr : page;
}

QWidget *DesktopTab::pageOf(int index) const
{
    if (!m_tabs || index < 0 || index >= m_tabs->length())
        return nullptr;
    // Gives null for a tab without a page and for a page object that is not a widget; showPages()
    // skips such tabs.
    return qobject_cast<QWidget *>(m_tabs->tabs()[index].page.data());
}

void DesktopTab::showBar()
{
    const bool compatible = useCompatibleUiMode(m_context.platformFFI());
    const bool singleMainTab
        = m_tabs && m_tabs->tabType() == DesktopTabType::main && m_tabs->length() == 1;
    // In compatible mode a main window with one tab shows no bar; a second tab brings it back,
    // since tabsChanged runs this again. A hidden tab bar in the global state wins over both
    // cases.
    m_barBox->setVisible(m_context.stateGlobal().showTabBar() && !(compatible && singleMainTab));
}

void DesktopTab::showPages()
{
    if (!m_tabs)
        return;
    // First pages that are missing from the stack are added, then those no tab claims are taken
    // out. Pages already there are left in place, so they are not added twice.
    QSet<QWidget *> current;
    for (int i = 0; i < m_tabs->length(); ++i) {
        QWidget *page = pageOf(i);
        if (!page)
            continue;
        current.insert(page);
        if (m_pages->indexOf(page) < 0)
            m_pages->addWidget(page);
    }
    // Pages of tabs that are gone leave the area at once; their tabs delete them.
    for (int i = m_pages->count() - 1; i >= 0; --i) {
        QWidget *page = m_pages->widget(i);
        if (page != m_noPage && !current.contains(page)) {
            m_pages->removeWidget(page);
            page->hide();
        }
    }
    // Adding or removing pages can change which one the stack shows, so the selection is applied
    // again at the end.
    showSelectedPage();
}

void DesktopTab::showSelectedPage()
{
    // Found by the selected tab's key, never by position, so a replaced tab never shows another
    // peer's page; a selection that names no tab shows nothing.
    const TabInfo *selected = m_tabs ? m_tabs->selectedTab() : nullptr;
    QWidget *page = selected ? qobject_cast<QWidget *>(m_tabs->widget(selected->key)) : nullptr;
    // A page that is not in the stack yet counts as no page, as the stack can only switch to
    // widgets it holds.
    m_pages->setCurrentWidget(page && m_pages->indexOf(page) >= 0 ? page : m_noPage);
}

void DesktopTab::paintEvent(QPaintEvent *)
{
    // A session window's bar stands on the theme's background, whatever colour the window
    // shows before its page (black for remote screens).
    if (m_tabs && !hasMainBar(m_tabs->tabType())) {
        QPainter painter(this);
        painter.fillRect(rect(), MyTheme::of(this).colors.background);
    }
}

void DesktopTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // window() gives the top-level widget at the time of the call, which may be the bar itself
    // while it is being built. It is therefore passed on at show time, and again at each later
    // show.
    m_state.attachWindow(window());
}
